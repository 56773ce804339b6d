#pragma once
// What the adapter behind a port was found to be when the port opened: the system's port
// list tells whether it is a USB adapter and which, the driver whether it is set to low
// latency, and on some systems how long its latency timer is.
#include <QString>
#include <cstdint>
#include <optional>

#include "LowLatency.h"

namespace fk {

inline constexpr std::uint16_t kFtdiVendorId = 0x0403;

struct PortAdapter {
  QString portName;
  QString description;                    // "FT232R USB UART"
  QString manufacturer;                   // "FTDI"
  std::optional<std::uint16_t> vendorId;  // none: not a USB adapter
  std::optional<std::uint16_t> productId;
  LowLatency::State latency = LowLatency::State::NotAsked;
  int timerMs = -1;  // -1: the system does not tell it

  bool usb() const { return vendorId.has_value(); }
  bool ftdi() const { return vendorId == kFtdiVendorId; }
  // Whether the replies come without waiting for the latency timer.
  bool lowLatency() const {
    return latency == LowLatency::State::AlreadyLow || latency == LowLatency::State::Lowered ||
           (timerMs >= 0 && timerMs <= 1);
  }
};

// The terminal's line about a USB adapter just opened; empty for any other port.
QString AdapterNote(const PortAdapter& adapter);

}  // namespace fk
