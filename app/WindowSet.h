#pragma once
// The program's windows and what they share, made in the order the program needs them:
// the board port with its dispatcher and terminal, then FMain, FDebug and FFK_Config.
// The line, the clock, the dialogs and the settings store come from outside, so tests build
// the same set on a virtual clock and a simulated or scripted line.
#include <QString>
#include <memory>

#include "link/BoardPort.h"
#include "link/PacketDispatcher.h"
#include "link/Services.h"

class QSettings;
class TerminalPane;
class TFDebug;
class TFFK_Config;
class TFMain;

namespace fk {
class Clock;
class Dialogs;
class PortBackend;
}  // namespace fk

class WindowSet {
 public:
  WindowSet(fk::PortBackend& line, fk::Clock& clock, fk::Dialogs& dialogs, QSettings& store,
            const QString& portOverride = {});
  ~WindowSet();
  WindowSet(const WindowSet&) = delete;
  WindowSet& operator=(const WindowSet&) = delete;

  fk::BoardPort port;
  fk::PacketDispatcher dispatcher;
  TerminalPane* terminal;  // owned by FMain
  fk::Services services;

  TFMain* FMain;           // owned here
  TFDebug* FDebug;         // owned by FMain
  TFFK_Config* FFK_Config; // owned by FMain

 private:
  std::unique_ptr<TFMain> main_;
};
