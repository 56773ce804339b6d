/*
 * Builds the terminal, the board connection and the windows on top of them, then ties them
 * together. The main window comes first because the others take it as their parent; setters link
 * them afterwards, and help requests from three windows end in one help window. Destruction cuts
 * the port off from the windows before deleting them.
 */
#include "WindowSet.h"

#include <QSettings>

#include "app/HelpWindow.h"
#include "app/Umain.h"
#include "debug/DebugSession.h"
#include "debug/LegendFile.h"
#include "debug/ScopeJournal.h"
#include "debug/ui/Udebug.h"
#include "settings/BoardProcedures.h"
#include "settings/PollingHook.h"
#include "settings/ParameterBackup.h"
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
  // Until this constructor makes the pane its child, nothing owns it.
  main_ = std::make_unique<TFMain>(services, *terminal, store);
  FMain = main_.get();
  // Has to precede the first show, which picks the port: with COM3 given here and COM1 stored,
  // COM3 is used.
  FMain->setPortOverride(portOverride);
  FDebug = new TFDebug(services, *FMain, FMain);
  FMain->setDebugWindow(FDebug);
  FFK_Config = new TFFK_Config(services, FMain);
  pollingHook_ = fk::BoardProcedures::PollingOf(FDebug->session());
  FFK_Config->setPollingHook(pollingHook_.get());
  FDebug->setSettingsWindow(FFK_Config);

  help = new HelpWindow(
      [this, &store] {
        HelpPlaces places;
        places.settingsFile = store.fileName();
        places.backupDir = fk::ParameterBackup::DefaultRoot();
        places.logDir = terminal->logDir();
        places.legendFile = FDebug->session().legendPath();
        // An empty path from the session falls back to the default, so help still has a place to
        // name.
        if (places.legendFile.isEmpty()) places.legendFile = fk::LegendFile::DefaultPath();
        places.journalDir = FDebug->journal().folder();
        return places;
      },
      FMain);
  help->setLanguageStore(&store);
  auto showHelp = [this](QWidget* requester) { help->showOver(requester); };
  QObject::connect(FMain, &TFMain::helpRequested, help, showHelp);
  QObject::connect(FDebug, &TFDebug::helpRequested, help, showHelp);
  QObject::connect(FFK_Config, &TFFK_Config::helpRequested, help, showHelp);
}

// ~TFMain still writes its settings, so the caller's store must outlive this object.
WindowSet::~WindowSet() {
  // The port outlives the windows; nothing may reach the pane once it is gone.
  port.setTerminal(nullptr);
  port.setPacketHandler({});
  main_.reset();
}

}  // namespace fk
