/*
 * Checks that a controller name typed by a person gives one of three kinds or nothing, and that
 * each kind's table row leads back to itself by name and by device code.
 */
#include <gtest/gtest.h>

#include "core/AvrControllers.h"

using fk::AvrController;
using fk::ParseController;

TEST(AvrControllers, namesAsAPersonWritesThem) {
  // The prefix "m", "mega" or "atmega" may be left out and case is ignored, but the number must be
  // there. A trailing P is taken for the 644 and refused for the 32, and a leading space is not
  // trimmed.
  const struct {
    const char* text;
    std::optional<AvrController> kind;
  } cases[] = {
      {"m644", AvrController::Mega644},
      {"ATmega644P", AvrController::Mega644},
      {"644p", AvrController::Mega644},
      {"mega32", AvrController::Mega32},
      {"M32", AvrController::Mega32},
      {"atmega8", AvrController::Mega8},
      {"8", AvrController::Mega8},
      {"m1284", std::nullopt},
      {"m88", std::nullopt},
      {"mm644", std::nullopt},
      {"atmega", std::nullopt},
      {"", std::nullopt},
      {"m32p", std::nullopt},
      {" m8", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseController(c.text), c.kind);
  }
}

// Each row is found again by its own name and by the code its bootloader answers.
TEST(AvrControllers, everyRowFoundByItsNameAndDeviceCode) {
  for (AvrController kind : {AvrController::Mega644, AvrController::Mega32, AvrController::Mega8}) {
    const fk::AvrControllerInfo& info = fk::InfoOf(kind);
    SCOPED_TRACE(info.name);
    EXPECT_EQ(info.kind, kind);
    EXPECT_EQ(ParseController(info.name), kind);
    // Compares addresses: the lookup must return the very row InfoOf refers to, not an equal copy.
    EXPECT_EQ(fk::FindByDeviceCode(info.deviceCode), &info);
    EXPECT_EQ(info.signature[0], 0x1E);
    EXPECT_EQ(info.flashSize % info.pageSize, 0u);
    EXPECT_LT(info.bootSize, info.flashSize);
  }
  EXPECT_EQ(fk::FindByDeviceCode(0x55), nullptr);
}
