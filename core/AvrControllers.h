#pragma once
// The controllers of the board family, as the data sheets give them: what the bootloader
// answers to 't' and 's', and the memories it works on. The bootloader dialogue identifies
// a board by this table; the simulated board is built from it.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace fk {

enum class AvrController : std::uint8_t { Mega644, Mega32, Mega8 };

struct AvrControllerInfo {
  AvrController kind;
  const char* name;   // "m644", as avrdude names the part
  const char* title;  // "MEGA644", as the bootloader dialogue shows it
  // The part numbers a name may carry after "atmega", "mega" or "m" ("644p" is the same chip
  // to the bootloader); the first is the name's own.
  std::array<std::string_view, 2> partNumbers;
  std::uint8_t deviceCode;                // answered to 't'
  std::array<std::uint8_t, 3> signature;  // as the data sheet lists it: 0x1E first
  std::uint32_t flashSize;
  std::uint32_t pageSize;  // bytes of one flash page
  std::uint32_t bootSize;  // bytes at the top of flash that hold the bootloader (high fuse 0xDA)
  std::uint32_t eepromSize;
  std::int64_t eepromByteUs;                          // EEPROM write time of one byte
  std::uint8_t lowFuse, highFuse, extFuse, lockBits;  // as the boards leave the factory
};

// Flash below the boot section: what an application may fill.
constexpr std::uint32_t ApplicationFlashSize(const AvrControllerInfo& info) {
  return info.flashSize - info.bootSize;
}

const AvrControllerInfo& InfoOf(AvrController kind);
// The controller whose bootloader answers code to 't'.
const AvrControllerInfo* FindByDeviceCode(std::uint8_t code);
// "m644", "m32", "m8" (also "atmega644", "mega32", "644p", any case); nullopt for anything else.
std::optional<AvrController> ParseController(std::string_view name);

}  // namespace fk
