/*
 * Runs ReadHexFile on real files in a temporary folder and compares what a caller gets back: the
 * result, the exact terminal text with its colours, the program size and chosen flash bytes.
 * Record formats and refusals are rows of one table, run by a single test; the other tests cover
 * language, files that cannot be read, deciphering and what one read leaves for the next. The
 * fixture writes a file, then reads it with a fresh terminal recorder but the same image, so the
 * image carries state from read to read within a test. A refused line ends the read, while bytes
 * stored before it stay in the image.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

#include "HexText.h"
#include "InLanguage.h"
#include "Recorders.h"
#include "firmware/HcxCodec.h"
#include "firmware/HexFile.h"

using namespace fk;
using fk::test::EndRecord;
using fk::test::HexRecord;
using fk::test::SegmentRecord;

namespace {

// Every read in the default language begins with this text, also when the file is refused
// afterwards, so expected texts are built as kStart plus the rest. The English test spells out its
// own start instead.
const QString kStart = QStringLiteral("\n\rLese Datei...");

// Both the enciphering in the tests and the deciphering in read() take their keys from here, so
// they match by construction. The wrong-key test starts from the same pair and changes one byte.
HcxKeys TestKeys() { return {QByteArray(72, 'k'), QByteArray(40, 'z') + '\x80'}; }

// The address indexes image->flash directly and needs more than 16 bits: the table goes up to
// 81919, the last byte of the image.
struct ByteAt {
  std::uint32_t address;
  std::uint8_t value;
};

// One file and what reading it must leave behind. Only the row for the closed port names the last
// field; the others rely on its default.
struct HexCase {
  const char* name;
  QByteArray text;
  bool ok;
  QString terminal;  // after "\n\rLese Datei..."
  // One past the highest address stored, not the number of bytes: three bytes at 0x10 give 0x13.
  // For a refused file it is the value reached before the read stopped, so it can be above zero
  // although ok is false.
  std::uint32_t programSize;
  // An empty list checks no byte at all; rows that care about untouched memory name an address and
  // expect the fill value there.
  std::vector<ByteAt> bytes;  // image bytes to check (image was filled with 0xEE before)
  bool portOpen = true;
};

class HexFileTest : public ::testing::Test {
 protected:
  // Creates the folders in the name as well, which "sub.hcx/fw.hex" needs. An existing file is
  // truncated, so a test can use one name again and again. The QFile is closed when it goes out of
  // scope, so the content is on disk before the caller reads the path.
  QString write(const QString& name, const QByteArray& content) {
    const QString path = dir.filePath(name);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    QDir().mkpath(path.left(slash));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    return path;
  }
  // Replaces the recorder first, so the text and pieces belong to this read alone. The image is
  // left as it is: a test that needs known bytes has to fill it before the call.
  bool read(const QString& path, bool portOpen = true) {
    terminal = test::RecordingTerminal{};
    return ReadHexFile(path, *image, terminal, portOpen, TestKeys());
  }

  QTemporaryDir dir;
  std::unique_ptr<FirmwareImage> image = std::make_unique<FirmwareImage>();
  test::RecordingTerminal terminal;
};

const QByteArray kData = HexRecord(0x00, 0x0010, {0x11, 0x22, 0x33}) + "\r\n";

// Addresses are the record's offset plus a base. A segment record gives the base times 16: 0x0123
// becomes 0x1230, so offset 0x0005 lands at 0x1235. A linear record gives the upper 16 bits: 1
// becomes 0x10000, so offset 0x10 lands at 0x10010. The base holds for all later records. A data
// record with a wrong checksum has already been stored when it is refused, whereas a line that is
// too short or out of range stores nothing.
std::vector<HexCase> Cases() {
  // Sixteen bytes from 0x0100 end at 0x010F, so the size is 0x0110, which is 272 in decimal.
  const QByteArray d16 = HexRecord(0x00, 0x0100, std::vector<std::uint8_t>(16, 0x5A));
  return {
      {"CrLfWithFinalBreak",
       kData + EndRecord() + "\r\n",
       true,
       "OK",
       0x13,
       {{0x10, 0x11}, {0x12, 0x33}, {0x13, 0xEE}, {0x0F, 0xEE}}},
      {"LfWithoutFinalBreak",
       HexRecord(0, 0x10, {0x11, 0x22, 0x33}) + "\n" + EndRecord(),
       true,
       "OK",
       0x13,
       {{0x10, 0x11}, {0x12, 0x33}}},
      {"CrOnly",
       HexRecord(0, 0x10, {0x11}) + "\r" + EndRecord() + "\r",
       true,
       "OK",
       0x11,
       {{0x10, 0x11}}},
      {"LinesAfterEndAreRead", EndRecord() + "\r\n" + kData, true, "OK", 0x13, {{0x11, 0x22}}},
      {"SegmentRecordMovesTo64K",
       SegmentRecord(0x1000) + "\r\n" + HexRecord(0, 0, {0xA1, 0xA2}),
       true,
       "OK",
       65538,
       {{65536, 0xA1}, {65537, 0xA2}, {0, 0xEE}}},
      {"SegmentAddsToEveryLaterRecord",
       SegmentRecord(0x0123) + "\n" + HexRecord(0, 0x0005, {0x42}) + "\n" +
           HexRecord(0, 0x0F00, {0x43}),
       true,
       "OK",
       0x1230 + 0x0F01,
       {{0x1235, 0x42}, {0x1230 + 0x0F00, 0x43}}},
      {"ProgramSizeIsOnePastHighestByte",
       d16 + "\n" + EndRecord(),
       true,
       "OK",
       272,
       {{0x0100, 0x5A}, {0x010F, 0x5A}, {0x0110, 0xEE}}},
      {"ProgramSizeIsTheHighestNotTheLast",
       HexRecord(0, 0x0200, {1, 2}) + "\n" + HexRecord(0, 0x0000, {3}),
       true,
       "OK",
       0x0202,
       {}},
      {"UnknownTypesIgnored",
       HexRecord(0x03, 0, {0, 0, 0, 0}) + "\n" + HexRecord(0x05, 0, {0, 0, 1, 0}) + "\n" + kData,
       true,
       "\n\rUnknown record type 3 in line 1 ignored.\n\r"
       "\n\rUnknown record type 5 in line 2 ignored.\n\rOK",
       0x13,
       {{0x10, 0x11}}},
      // A cut-off file's garbled last line must not pass as an unknown record.
      {"UnknownTypeWithBadChecksumRefused",
       kData + HexRecord(0x07, 0, {0x12}, 1),
       false,
       "\r\n Checksum error in line 2 - FEHLER!",
       0x13,
       {}},
      {"UnknownTypeCut", kData + ":0400000300", false, "\r\n Line 2 too short - FEHLER!", 0x13, {}},
      {"LinearAddressZeroChangesNothing",
       ":020000040000FA\r\n" + kData + EndRecord(),
       true,
       "OK",
       0x13,
       {{0x10, 0x11}}},
      {"LinearAddressIsTheUpper16Bits",
       HexRecord(0x04, 0, {0x00, 0x01}) + "\n" + kData,
       true,
       "OK",
       0x10013,
       {{0x10010, 0x11}, {0x10012, 0x33}, {0x10, 0xEE}}},
      {"LinearAddressBeyondImageIsRefused",
       HexRecord(0x04, 0, {0x00, 0x02}) + "\n" + HexRecord(0, 0, {0x01}),
       false,
       "\r\n Address out of range in line 2 - FEHLER!",
       0,
       {{0, 0xEE}}},
      // 0xFFFF0000 + 0xFF80 + 0x90 runs past 32 bits: it must not wrap into the image.
      {"LinearAddressAtTheTopIsRefusedNotWrapped",
       HexRecord(0x04, 0, {0xFF, 0xFF}) + "\n" +
           HexRecord(0, 0xFF80, std::vector<std::uint8_t>(0x90, 0x11)),
       false,
       "\r\n Address out of range in line 2 - FEHLER!",
       0,
       {{0, 0xEE}, {0x0F, 0xEE}}},
      {"LinearAddressWithBadChecksum",
       HexRecord(0x04, 0, {0x00, 0x01}, 1),
       false,
       "\r\n Checksum error in line 1 - FEHLER!",
       0,
       {}},
      {"NoOkWhilePortClosed", kData, true, "", 0x13, {{0x10, 0x11}}, false},
      {"ChecksumErrorAfterStoring",
       kData + HexRecord(0, 0x0040, {0x77, 0x78}, 1) + "\n" + kData,
       false,
       "\r\n Checksum error in line 2 - FEHLER!",
       0x42,
       {{0x40, 0x77}, {0x41, 0x78}}},
      {"ChecksumErrorInEndRecord",
       kData + HexRecord(0x01, 0, {}, 5),
       false,
       "\r\n Checksum error in line 2 - FEHLER!",
       0x13,
       {}},
      {"ChecksumErrorInSegmentRecord",
       HexRecord(0x02, 0, {0x10, 0x00}, 1),
       false,
       "\r\n Checksum error in line 1 - FEHLER!",
       0,
       {}},
      {"LowerCaseHexGivesChecksumError",
       ":03001000aabbccbe\n",
       false,
       "\r\n Checksum error in line 1 - FEHLER!",
       0x13,
       {}},
      {"UnexpectedCharacter",
       kData + "X" + EndRecord().mid(1),
       false,
       "\r\nUnerwartetes Zeichen (X) in Zeile 2 - ABBRUCH\r\nUnexpected character (X) in line 2 - Abort!\r\n",
       0x13,
       {}},
      {"LeadingBlankIsUnexpected",
       " " + kData,
       false,
       "\r\nUnerwartetes Zeichen ( ) in Zeile 1 - ABBRUCH\r\nUnexpected character ( ) in line 1 - Abort!\r\n",
       0,
       {}},
      {"EmptyLineInTheMiddle",
       kData + "\r\n" + kData,
       false,
       "\r\nUnerwartetes Zeichen (0x00) in Zeile 2 - ABBRUCH\r\nUnexpected character (0x00) in line 2 - Abort!\r\n",
       0x13,
       {}},
      {"ControlCharacterShownAsCode",
       QByteArray("\x01") + kData,
       false,
       "\r\nUnerwartetes Zeichen (0x01) in Zeile 1 - ABBRUCH\r\nUnexpected character (0x01) in line 1 - Abort!\r\n",
       0,
       {}},
      {"Windows1252Character",
       QByteArray("\x80") + kData,
       false,
       QString::fromUtf8(
           "\r\nUnerwartetes Zeichen (€) in Zeile 1 - ABBRUCH\r\nUnexpected character (€) in line 1 - Abort!\r\n"),
       0,
       {}},
      {"EmptyFile", "", true, "OK", 0, {}},
      {"RecordEndingAtImageEndIsStored",
       SegmentRecord(0x1000) + "\n" + HexRecord(0, 0x3FFE, {0x01, 0x02}),
       true,
       "OK",
       81920,
       {{81918, 0x01}, {81919, 0x02}}},
      {"RecordBeyondImageIsRefused",
       kData + SegmentRecord(0x1000) + "\n" + HexRecord(0, 0x3FFF, {0x01, 0x02}),
       false,
       "\r\n Address out of range in line 3 - FEHLER!",
       0x13,
       {{81919, 0xEE}}},
      {"FarSegmentIsRefused",
       SegmentRecord(0xFFFF) + "\n" + HexRecord(0, 0xFFFF, {0x01}),
       false,
       "\r\n Address out of range in line 2 - FEHLER!",
       0,
       {}},
      {"DataLineWithoutItsData",
       kData + ":0300200000",
       false,
       "\r\n Line 2 too short - FEHLER!",
       0x13,
       {{0x20, 0xEE}}},
      {"DataLineWithoutChecksum",
       ":0100200055",
       false,
       "\r\n Line 1 too short - FEHLER!",
       0,
       {{0x20, 0xEE}}},
      {"LineWithoutType", ":010020", false, "\r\n Line 1 too short - FEHLER!", 0, {}},
      {"SegmentLineCut", ":020000021000", false, "\r\n Line 1 too short - FEHLER!", 0, {}},
      {"EndLineCut", ":00000001", false, "\r\n Line 1 too short - FEHLER!", 0, {}},
  };
}

}  // namespace

TEST_F(HexFileTest, readsRecordsAsTheUserSeesThem) {
  for (const HexCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    // No row's data contains 0xEE, so a byte that still has this value was not written. It has to
    // be filled again for each row because the image is shared by the whole loop.
    image->flash.fill(0xEE);
    // A value that no row expects, so a read that forgot to set the size anew would show, above
    // all in the rows that expect 0.
    image->ProgramSize = 12345;
    const bool ok = read(write(QStringLiteral("case.hex"), c.text), c.portOpen);
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(terminal.text(), kStart + c.terminal);
    EXPECT_EQ(image->ProgramSize, c.programSize);
    for (const ByteAt& b : c.bytes) EXPECT_EQ(image->flash[b.address], b.value) << b.address;
    // The colour is put back to white after a refusal too, otherwise later terminal output would
    // carry on in the colour of the message.
    EXPECT_EQ(terminal.color, TermColor::White);
  }
}

TEST_F(HexFileTest, messagesAreGreenAndOkYellow) {
  ASSERT_TRUE(read(write(QStringLiteral("a.hex"), kData)));
  // Stops the test here if the number is wrong, since the next lines index both pieces.
  ASSERT_EQ(terminal.pieces.size(), 2u);
  EXPECT_EQ(terminal.pieces[0].color, TermColor::Green);
  EXPECT_EQ(terminal.pieces[1].color, TermColor::Yellow);
  EXPECT_EQ(terminal.pieces[1].text, QStringLiteral("OK"));
  EXPECT_EQ(terminal.color, TermColor::White);

  // The start text and the error form a single green piece: an error gets no colour of its own,
  // only the final OK does.
  ASSERT_FALSE(read(write(QStringLiteral("b.hex"), "junk")));
  EXPECT_EQ(terminal.pieces[0].color, TermColor::Green);
  EXPECT_EQ(
      terminal.pieces[0].text,
      kStart +
          "\r\nUnerwartetes Zeichen (j) in Zeile 1 - ABBRUCH\r\nUnexpected character (j) in line 1 - Abort!\r\n");
}

TEST_F(HexFileTest, inEnglishTheReadingAndItsErrorsReadInEnglish) {
  // A named local, so it lasts until the end of the test and covers the folder case after the loop
  // as well.
  test::InLanguage english(Language::English);
  // In English each message appears once and in English only, while the default setting prints the
  // unexpected character in German and then again in English. The record ending in FE is one off:
  // the bytes sum to 1, so the right checksum is FF.
  const struct {
    QByteArray text;
    QString said;
  } cases[] = {
      {kData, QStringLiteral("\n\rReading file...OK")},
      {"junk",
       QStringLiteral("\n\rReading file...\r\nUnexpected character (j) in line 1 - aborted\r\n")},
      {":00000001FE", QStringLiteral("\n\rReading file...\r\n Checksum error in line 1 - ERROR!")},
      {":00000001", QStringLiteral("\n\rReading file...\r\n Line 1 too short - ERROR!")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    // The result is ignored on purpose: the first row succeeds and the others fail, and only the
    // wording matters here.
    read(write(QStringLiteral("a.hex"), c.text));
    EXPECT_EQ(terminal.text(), c.said);
  }
  EXPECT_FALSE(read(dir.path()));
  EXPECT_EQ(terminal.text(),
            QStringLiteral("\n\rReading file...\r\n%1 is a folder, not a file - Abort!\r\n")
                .arg(dir.path()));
}

// Reading does not clear the flash. The short file replaces 0x10 to 0x12 and the size drops from
// 600 to 0x13, but the bytes of the long file stay on both sides and up to 599. Whoever uses the
// image must therefore go by ProgramSize and not by what lies above it.
TEST_F(HexFileTest, secondFileKeepsBytesOfTheFirstOutsideItsRecords) {
  const auto longData = test::PatternBytes(600, 1);
  ASSERT_TRUE(read(write(QStringLiteral("long.hex"), test::HexFileText({{0, longData}}))));
  ASSERT_TRUE(read(write(QStringLiteral("short.hex"), kData)));
  EXPECT_EQ(image->ProgramSize, 0x13u);
  EXPECT_EQ(image->flash[0x10], 0x11);
  EXPECT_EQ(image->flash[0x0F], longData[0x0F]);
  EXPECT_EQ(image->flash[0x13], longData[0x13]);
  EXPECT_EQ(image->flash[599], longData[599]);
  EXPECT_EQ(image->flash[600], 0);
}

// The flag belongs to the latest read: the second file has no end record and clears it again. A
// file without one still counts as read successfully.
TEST_F(HexFileTest, endRecordIsNoted) {
  ASSERT_TRUE(read(write(QStringLiteral("a.hex"), kData + EndRecord())));
  EXPECT_TRUE(image->EndRecordSeen);
  ASSERT_TRUE(read(write(QStringLiteral("b.hex"), kData)));
  EXPECT_FALSE(image->EndRecordSeen);
}

// Only regular files are read, and the text says why another is not.
TEST_F(HexFileTest, unreadableFilesSayWhy) {
  // Opening a FIFO for reading blocks until somebody writes to it, so the kind of file has to be
  // checked before it is opened. Without that check this test would hang instead of failing.
  const QString fifo = dir.filePath(QStringLiteral("pipe.hex"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString locked = write(QStringLiteral("locked.hex"), kData);
  // Leaves the owner only the right to write, so the file exists and is a regular one but opening
  // it for reading fails.
  QFile::setPermissions(locked, QFileDevice::WriteOwner);
  struct Case {
    QString path;
    QString text;
  } cases[] = {
      {dir.filePath(QStringLiteral("none.hex")),
       QStringLiteral("Datei nicht gefunden / file not found: ")},
      {dir.path(), QStringLiteral(" ist ein Ordner / is a folder, not a file")},
      {QStringLiteral("/dev/zero"),
       QStringLiteral(" ist keine gewöhnliche Datei / is not a regular file")},
      {fifo, QStringLiteral(" ist keine gewöhnliche Datei / is not a regular file")},  // no hang
      {locked, QStringLiteral("Datei kann nicht gelesen werden / cannot read ")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    if (c.path == locked && ::geteuid() == 0) continue;  // root reads it anyway
    EXPECT_FALSE(read(c.path));
    EXPECT_TRUE(terminal.text().startsWith(kStart + "\r\n")) << terminal.text().toStdString();
    EXPECT_TRUE(terminal.text().contains(c.text)) << terminal.text().toStdString();
    EXPECT_TRUE(terminal.text().endsWith(QStringLiteral(" - Abort!\r\n")));
    EXPECT_EQ(image->ProgramSize, 0u);
  }
}

// Only ".hcx" and ".HCX", anywhere in the path, select deciphering.
TEST_F(HexFileTest, hcxInThePathSelectsDeciphering) {
  const QByteArray plain = kData + EndRecord() + "\r\n";
  const QByteArray enciphered = *EncodeHcxText(plain, TestKeys());
  struct PathCase {
    const char* name;
    QByteArray content;
    bool ok;
  };
  // Content and name vary separately, so each row shows which way was taken: enciphered text read
  // as plain fails, and so does plain text that is deciphered. The folder name counts as much as
  // the file name, and the mixed spelling "Hcx" counts as neither.
  const PathCase cases[] = {
      {"fw.hcx", enciphered, true},
      {"FW.HCX", enciphered, true},
      {"fw.Hcx", enciphered, false},  // read as plain text
      {"fw.Hcx", plain, true},
      {"sub.hcx/fw.hex", plain, false},  // deciphered although plain
      {"sub.HCX/fw.hex", enciphered, true},
      {"fw.hex", enciphered, false},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared per row because the bytes of a successful row would otherwise make the next failing
    // row look as if it had stored data.
    image->flash.fill(0);
    const bool ok = read(write(QString::fromLatin1(c.name), c.content));
    EXPECT_EQ(ok, c.ok);
    // Address 0x11 holds the second data byte of kData, so 0x22 there proves that the deciphered
    // record was really stored.
    EXPECT_EQ(image->flash[0x11], c.ok ? 0x22 : 0);
    if (c.ok) {
      EXPECT_EQ(terminal.text(), kStart + "OK");
    } else {
      EXPECT_FALSE(terminal.text().endsWith(QStringLiteral("OK")));
    }
  }
}

TEST_F(HexFileTest, emptyHcxFileReadsNoLines) {
  // Set to something other than 0, so the 0 at the end can only come from the read itself. An
  // empty file is a success even though it holds no record.
  image->ProgramSize = 7;
  EXPECT_TRUE(read(write(QStringLiteral("empty.hcx"), "")));
  EXPECT_EQ(terminal.text(), kStart + "OK");
  EXPECT_EQ(image->ProgramSize, 0u);
}

TEST_F(HexFileTest, hcxWithWrongKeysFailsOnTheFirstLine) {
  HcxKeys other = TestKeys();
  // One differing byte in one key is enough to make the file unreadable.
  other.key1[0] = 'x';
  const QString path = write(QStringLiteral("fw.hcx"), *EncodeHcxText(kData + EndRecord(), other));
  EXPECT_FALSE(read(path));
  // Matches the checksum, the address and the unexpected character message alike, since it does
  // not matter which of them the garbled first line sets off. The size of 0 shows that nothing was
  // stored before the refusal.
  EXPECT_TRUE(terminal.text().contains(QStringLiteral(" in line 1 ")));
  EXPECT_EQ(image->ProgramSize, 0u);
}
