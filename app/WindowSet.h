#pragma once
// The program's windows and what they share, made in the order the program needs them:
// the terminal, the board connection on it, then FMain, FDebug and FFK_Config.
// The line, the clock, the dialogs and the settings store come from outside, so tests build
// the same set on a virtual clock and a simulated or scripted line.
#include <QString>
#include <functional>
#include <memory>

#include "link/BoardConnection.h"

class QSettings;

namespace fk {

class HelpWindow;

class Clock;
class PollingHook;
class Dialogs;
class PortBackend;

class TerminalPane;
class TFDebug;
class TFFK_Config;
class TFMain;

class WindowSet {
 public:
  // Adds the lines of their own names (the simulated board) before the port list is made.
  using LineOffer = std::function<void(fk::BoardConnection&)>;

  // line serves the system's port names.
  WindowSet(fk::PortBackend& line, fk::Clock& clock, fk::Dialogs& dialogs, QSettings& store,
            const QString& portOverride = {}, const LineOffer& offerLines = {});
  ~WindowSet();
  WindowSet(const WindowSet&) = delete;
  WindowSet& operator=(const WindowSet&) = delete;

  TerminalPane* terminal;  // owned by FMain
  fk::BoardConnection connection;
  fk::BoardPort& port;
  fk::PacketDispatcher& dispatcher;
  fk::Services& services;

  TFMain* FMain;            // owned here
  TFDebug* FDebug;          // owned by FMain
  TFFK_Config* FFK_Config;  // owned by FMain
  HelpWindow* help;         // owned by the window that last asked for it

 private:
  // Where the settings window stops the debug window's polling; outlives the windows.
  std::unique_ptr<fk::PollingHook> pollingHook_;
  std::unique_ptr<TFMain> main_;
};

}  // namespace fk
