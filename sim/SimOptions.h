#pragma once
// What the simulated board is and which faults it shows. A plain struct, captured when the
// board is built; the fault knobs may also be changed while it runs.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/AvrControllers.h"

namespace fk::sim {

// The controller table is shared with the bootloader dialogue.
using Controller = fk::AvrController;
using ControllerInfo = fk::AvrControllerInfo;
using fk::InfoOf;
using fk::ParseController;

struct SimOptions {
  Controller controller = Controller::Mega644;
  std::uint8_t address = 0;  // the board's own address, carried by its answers
  std::uint8_t versionMajor = 0;
  std::uint8_t versionMinor = 74;
  std::uint8_t compatibility = 6;  // anything else makes the board incompatible
  bool pacing = true;              // 57600 baud 8N1 line, flash and EEPROM times
  bool startInBootloader = false;
  std::uint32_t seed = 1;  // noise and the random debug channels
  // Debug records like a board on the bench (angles after the sticks and the motor test,
  // gyro noise, a battery under load); off: the fixed test pattern the tests read.
  bool benchValues = false;
  // Flash page erase and page write, with pacing on: the data sheet's maximum (4.5 ms);
  // slower chips take more.
  std::int64_t pageTimeUs = 4500;
  // The line is served in slices of this many microseconds (0: byte by byte); for real
  // time, where waking for every byte only costs.
  std::int64_t lineSliceUs = 0;
  // The board is reached through a USB serial adapter with this latency timer: its bytes
  // come in whole 62-byte packets at once, the rest at the timer's next tick (0: no adapter).
  int usbLatencyMs = 0;

  // Fault knobs.
  bool silent = false;               // answers nothing at all
  double noiseRate = 0.0;            // share of line bytes (either way) that arrive corrupted
  bool foreignBootloader = false;    // the probe is answered "AVRSCHX"
  bool noBlockMode = false;          // 'b' is answered '?'
  int blockSize = -1;                // block size reported by 'b'; -1: one flash page
  int deviceCode = -1;               // answered to 't'; -1: the controller's own
  std::int64_t failAfterBytes = -1;  // the port fails once this many bytes were written to it
  std::int64_t loseAfterBytes = -1;  // the port goes away (adapter pulled) after this many bytes
                                     // and stays away until the knob is turned off
  bool readBackDiffers = false;      // flash read-back inverts the last byte of every block
  bool setStoreDiffers = false;      // a written parameter set keeps its last byte inverted
                                     // (a worn EEPROM cell)
  int setStoreWornByte = -1;         // the same for this byte of a written set (-1: none)
  std::int64_t stopAfterBytes = -1;  // the board hangs once it has taken in this many bytes: it
                                     // hears and says nothing more, the port stays fine
  std::int64_t floodRate = 0;        // bytes a second of runaway text besides the answers, far
                                     // beyond what the line carries, in bursts every 100 ms
};

}  // namespace fk::sim
