#pragma once
// The board procedures wired once, for the window set and the headless commands alike: one
// bootloader dialogue on the image of the one firmware update, the EEPROM reset on the same
// dialogue, the parameter backup before each (and before the ISP flashing that asks for it),
// and where the window wants them the reopening of a lost port and the debug window's
// polling as a settings transfer stops it.
#include <memory>

#include "bootloader/EepromInit.h"
#include "firmware/FirmwareUpdate.h"

namespace fk {

class DebugSession;
class PollingHook;
class PortReconnect;

class BoardProcedures {
 public:
  // The backup before work that may cost the board its parameters.
  enum class Backup {
    None,             // --no-backup
    AskWhenRefused,   // the window: a refused disk asks whether to go on
    StopWhenRefused,  // headless: a refused disk stops the work
  };
  struct Setup {
    Backup backup = Backup::StopWhenRefused;
    bool reconnect = false;  // a port that closed itself is reopened once it is back
  };

  // host shows the buttons and the progress of the bootloader dialogue.
  BoardProcedures(Services& services, BootloaderHost& host, const Setup& setup);
  ~BoardProcedures();
  BoardProcedures(const BoardProcedures&) = delete;
  BoardProcedures& operator=(const BoardProcedures&) = delete;

  BootloaderLink& bootloader() { return link_; }
  FirmwareUpdate& firmwareUpdate() { return update_; }
  EepromInitResult initEeprom() { return InitEeprom(s_, link_); }
  // The backup as the setup says; false when the work must not start.
  bool backUpParameters();
  // Null unless the setup asks for it.
  PortReconnect* reconnect() { return reconnect_.get(); }

  // The debug window's polling, stopped and restarted around a settings transfer.
  static std::unique_ptr<PollingHook> PollingOf(DebugSession& session);

 private:
  Services& s_;
  Backup backup_;
  // The flash image is large and lives as long as the link that reads it.
  std::unique_ptr<FirmwareImage> image_;
  BootloaderLink link_;
  FirmwareUpdate update_;
  std::unique_ptr<PortReconnect> reconnect_;
};

}  // namespace fk
