#include "WindowSet.h"

#include "app/DebugPollingHook.h"
#include "app/Umain.h"
#include "debug/ui/Udebug.h"
#include "settings/ui/Ufk_config.h"
#include "terminal/ui/TerminalPane.h"

namespace fk {

WindowSet::WindowSet(fk::PortBackend& line, fk::Clock& clock, fk::Dialogs& dialogs,
                     QSettings& store, const QString& portOverride, const LineOffer& offerLines)
    : terminal(new TerminalPane),
      connection(line, clock, dialogs, *terminal),
      port(connection.port()),
      dispatcher(connection.dispatcher()),
      services(connection.services()) {
  terminal->setDialogs(&dialogs);
  if (offerLines) offerLines(connection);
  main_ = std::make_unique<TFMain>(services, *terminal, store);
  FMain = main_.get();
  FMain->setPortOverride(portOverride);
  FDebug = new TFDebug(services, *FMain, FMain);
  FMain->setDebugWindow(FDebug);
  FFK_Config = new TFFK_Config(services, FMain);
  pollingHook_ = std::make_unique<fk::DebugPollingHook>(FDebug->session());
  FFK_Config->setPollingHook(pollingHook_.get());
  FDebug->setSettingsWindow(FFK_Config);
}

WindowSet::~WindowSet() {
  // The port outlives the windows; nothing may reach the pane once it is gone.
  port.setTerminal(nullptr);
  port.setPacketHandler({});
  main_.reset();
}

}  // namespace fk
