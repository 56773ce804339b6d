// flugkreisel-tool: headless commands first, otherwise the window set on the chosen port.
#include <QApplication>
#include <QMessageBox>
#include <QTranslator>
#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>
#include <vector>

#include "FkVersion.h"
#include "app/DesktopIdentity.h"
#include "app/HelpWindow.h"
#include "app/MainSettings.h"
#include "app/QtDialogs.h"
#include "app/Umain.h"
#include "app/WindowSet.h"
#include "cli/CommandLine.h"
#include "cli/HeadlessCommands.h"
#include "debug/DebugSettings.h"
#include "core/Language.h"
#include "core/ProgramSettings.h"
#include "core/RealClock.h"
#include "link/SerialPortBackend.h"
#include "sim/SimPortBackend.h"

namespace {

int RunWindows(QApplication& app, const QString& portOverride) {
  fk::RealClock clock;
  fk::QtDialogs dialogs;
  fk::SerialPortBackend serial;
  fk::sim::SimOptions simOptions;
  // Like a USB adapter: bytes come in slices, not with a wake-up for every one.
  simOptions.lineSliceUs = 8000;
  simOptions.benchValues = true;
  const std::unique_ptr<QSettings> store = fk::OpenProgramSettings();

  fk::WindowSet windows(serial, clock, dialogs, *store, portOverride, [&](fk::BoardConnection& c) {
    fk::sim::OfferSimulatedBoard(c, clock, simOptions);
  });
  dialogs.setParent(windows.FMain);
  windows.help->setCommandsText(fk::cli::HelpText(false));
  QObject::connect(windows.FMain, &fk::TFMain::closed, &app, &QCoreApplication::quit,
                   Qt::QueuedConnection);
  windows.FMain->show();
  return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
#ifdef SIGPIPE
  // A reader that goes away (| head) must not kill a flash halfway: the failed write of the
  // progress text is ignored, the work on the board goes on.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  QCoreApplication::setOrganizationName(QStringLiteral("Flugkreisel-Tool"));
  QCoreApplication::setApplicationName(QStringLiteral("flugkreisel-tool"));
  QCoreApplication::setApplicationVersion(QStringLiteral(FK_VERSION));

  fk::cli::CommandLine line;
  fk::Language language = fk::Language::German;
  {
    // Headless commands and help need no desktop.
    QCoreApplication core(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    // The language first: every text after it, a refusal of the arguments too, is in it.
    language = fk::LanguageFromCode(fk::cli::GivenLanguage(arguments))
                   .value_or(fk::StoredLanguage(*fk::OpenProgramSettings()));
    fk::InstallLanguage(language);
    line = fk::cli::ParseCommandLine(arguments);
    if (!line.error.isEmpty()) return fk::cli::RefuseArguments(line);
    if (line.help || line.helpAll) {
      std::fputs(qPrintable(fk::cli::HelpText(line.helpAll)), stdout);
      return 0;
    }
    if (line.version) {
      std::fputs(qPrintable(fk::cli::VersionText()), stdout);
      return 0;
    }
    if (!line.command.isEmpty()) {
      const std::unique_ptr<QSettings> store = fk::OpenProgramSettings();
      const QString defaultPort = fk::DefaultPortName(fk::SerialPortBackend::systemPortEntries());
      const QString storedPort = fk::MainSettings::Load(*store, defaultPort).port;
      return fk::cli::RunHeadlessCommand(line, fk::HcxKeys::FromSettings(*store), storedPort,
                                         fk::DebugSettings::Load(*store).debugInterval);
    }
  }

  // The window system gets every option in the form it reads, --port=X as --port X.
  std::vector<QByteArray> words{QByteArray(argv[0])};
  for (const QString& a : line.windowArguments) words.push_back(a.toLocal8Bit());
  std::vector<char*> windowArgv;
  for (QByteArray& w : words) windowArgv.push_back(w.data());
  windowArgv.push_back(nullptr);
  int windowArgc = int(words.size());
  QApplication app(windowArgc, windowArgv.data());
  fk::ApplyDesktopIdentity();
  // The translators went with the first application object.
  fk::InstallLanguage(language);
  // Qt's own texts (standard buttons, file dialogs) are English without a translation.
  QTranslator qtGerman;
  if (language == fk::Language::German) fk::InstallQtGerman(app, qtGerman);
  try {
    return RunWindows(app, line.port);
  } catch (const std::exception& e) {
    QMessageBox::critical(nullptr, QString::fromUtf8(fk::kApplicationTitle),
                          QString::fromLocal8Bit(e.what()));
    return 0;
  }
}
