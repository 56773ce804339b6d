/*
 * Checks the conversion between Windows-1252 bytes and Unicode in both directions, for single
 * codes and for whole strings, under each rule for the codes the table leaves unassigned.
 */
#include <gtest/gtest.h>

#include "core/Cp1252.h"

using namespace fk::cp1252;

// The five unassigned codes under each rule; the assigned ones alike under all.
TEST(Cp1252, unassignedCodesFollowTheirNamedRule) {
  for (std::uint8_t code : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
    SCOPED_TRACE(int(code));
    EXPECT_EQ(ToUnicode(code, Unassigned::Missing), 0u);
    EXPECT_EQ(ToUnicode(code, Unassigned::AsLatin1), code);
    EXPECT_EQ(ToUnicode(code, Unassigned::Replacement), 0xFFFDu);
    EXPECT_FALSE(FromUnicode(code, Unassigned::Missing));
    EXPECT_EQ(FromUnicode(code, Unassigned::AsLatin1), code);
    EXPECT_FALSE(FromUnicode(code, Unassigned::Replacement));
    // The replacement character does not go back to a byte: five codes give it, so the original
    // one is lost.
    EXPECT_FALSE(FromUnicode(0xFFFD, Unassigned::Replacement));
    EXPECT_FALSE(IsPrintable(code));
  }
  for (Unassigned rule : {Unassigned::Missing, Unassigned::AsLatin1, Unassigned::Replacement}) {
    EXPECT_EQ(ToUnicode(0x80, rule), 0x20ACu);
    EXPECT_EQ(FromUnicode(0x20AC, rule), 0x80);
    EXPECT_EQ(ToUnicode(0xE4, rule), 0xE4u);
    EXPECT_FALSE(FromUnicode(0x0100, rule));
  }
  // The euro sign becomes 0x80, U+0081 passes as the same byte under AsLatin1, and U+0100, which
  // has no byte here, becomes '?'.
  EXPECT_EQ(Encode(QString::fromUtf8("a€\u0081Ā"), Unassigned::AsLatin1), QByteArray("a\x80\x81?"));
  EXPECT_EQ(Decode(QByteArray("\x80\x9D"), Unassigned::Replacement), QString::fromUtf8("€\uFFFD"));
}
