#pragma once
// Resets the board's parameters to their defaults: the first four EEPROM bytes become 0xFF
// through the bootloader, then the firmware starts again.
#include "bootloader/BootloaderLink.h"

namespace fk {

enum class EepromInitResult {
  Done,          // the block was sent; the board acknowledges nothing
  Declined,      // the person answered No: nothing was touched
  NotConnected,  // no usable bootloader; no EEPROM byte was written
  PortLost,      // a write failed, the port is closed
};

EepromInitResult InitEeprom(Services& services, BootloaderLink& link);

}  // namespace fk
