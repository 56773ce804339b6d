#pragma once
// What the bootloader dialogue needs from the window that starts it: the buttons that start
// board operations, and somewhere to show how far a long step has come.
#include <cstdint>

namespace fk {

enum class BootPhase { Idle, Erase, Write, Verify };

class BootloaderHost {
 public:
  virtual ~BootloaderHost() = default;
  // The four buttons that start operations (Button1, Button2, BDebug, BReset).
  virtual void setOperationButtonsEnabled(bool enabled) = 0;
  // done of total units of the phase; Idle when the connection is closed again.
  virtual void progress(BootPhase phase, std::uint32_t done, std::uint32_t total) {}
};

// A host without buttons or progress display.
class NullBootloaderHost : public BootloaderHost {
 public:
  void setOperationButtonsEnabled(bool) override {}
};

}  // namespace fk
