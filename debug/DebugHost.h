#pragma once
// What the debug window needs from the main window.
#include <QString>

class QSettings;

namespace fk {

class DebugHost {
 public:
  virtual ~DebugHost() = default;
  // The debug window shows the main window's title as its own.
  virtual QString mainWindowTitle() const = 0;
  // "Schnittstelle nur während Übertragung öffnen" (CBCloseComport).
  virtual bool closeComportOption() const = 0;
  // Ends the program.
  virtual void closeMainWindow() = 0;
  // The program's per-user settings store; the debug window keeps its section "Debug" there.
  virtual QSettings& settingsStore() = 0;
};

}  // namespace fk
