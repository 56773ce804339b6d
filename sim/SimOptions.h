#pragma once
// What the simulated board is and which faults it shows. A plain struct, captured when the
// board is built; the fault knobs may also be changed while it runs.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace fk::sim {

enum class Controller : std::uint8_t { Mega644, Mega32, Mega8 };

struct ControllerInfo {
  Controller kind;
  const char* name;           // "m644", as avrdude names the part
  std::uint8_t deviceCode;    // answered to 't'
  std::array<std::uint8_t, 3> signature;  // as the datasheet lists it: 0x1E first
  std::uint32_t flashSize;
  std::uint32_t pageSize;     // bytes of one flash page
  std::uint32_t bootSize;     // bytes at the top of flash that hold the bootloader
  std::uint32_t eepromSize;
  std::int64_t eepromByteUs;  // EEPROM write time of one byte
  std::uint8_t lowFuse, highFuse, extFuse, lockBits;
};

const ControllerInfo& InfoOf(Controller kind);
// "m644", "m32", "m8" (also "atmega644", "mega32", ...); nullopt for anything else.
std::optional<Controller> ParseController(std::string_view name);

struct SimOptions {
  Controller controller = Controller::Mega644;
  std::uint8_t address = 0;         // the board's own address, carried by its answers
  std::uint8_t versionMajor = 0;
  std::uint8_t versionMinor = 74;
  std::uint8_t compatibility = 6;   // anything else makes the board incompatible
  bool pacing = true;               // 57600 baud 8N1 line, flash and EEPROM times
  bool startInBootloader = false;
  std::uint32_t seed = 1;           // noise and the random debug channels
  // Flash page erase and page write, with pacing on: the data sheet's maximum (4.5 ms);
  // slower chips take more.
  std::int64_t pageTimeUs = 4500;
  // The line is served in slices of this many microseconds (0: byte by byte); for real
  // time, where waking for every byte only costs.
  std::int64_t lineSliceUs = 0;

  // Fault knobs.
  bool silent = false;              // answers nothing at all
  double noiseRate = 0.0;           // share of line bytes (either way) that arrive corrupted
  bool foreignBootloader = false;   // the probe is answered "AVRSCHX"
  bool noBlockMode = false;         // 'b' is answered '?'
  int blockSize = -1;               // block size reported by 'b'; -1: one flash page
  int deviceCode = -1;              // answered to 't'; -1: the controller's own
  std::int64_t failAfterBytes = -1; // the port fails once this many bytes were written to it
  std::int64_t loseAfterBytes = -1; // the port goes away (adapter pulled) after this many bytes
  bool readBackDiffers = false;     // flash read-back inverts the last byte of every block
};

}  // namespace fk::sim
