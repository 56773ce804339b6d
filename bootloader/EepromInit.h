#pragma once
// Resets the board's parameters to their defaults: the first four EEPROM bytes become 0xFF
// through the bootloader, then the firmware starts again.
#include "bootloader/BootloaderLink.h"

namespace fk {

enum class EepromInitResult {
  Done,          // the block was acknowledged and read back as 0xFF
  Declined,      // the person answered No: nothing was touched
  NotConnected,  // no usable bootloader (or the port went away meanwhile); no EEPROM byte was written
  PortLost,      // a write failed or the port went away while writing; the port is closed
  Failed,        // the block was not acknowledged or not read back as 0xFF
  BackupRefused,  // the parameters could not be saved: stopped before the reset frame
};

EepromInitResult InitEeprom(Services& services, BootloaderLink& link);

}  // namespace fk
