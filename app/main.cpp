// flugkreisel-tool: headless commands first, otherwise the window set on the chosen port.
#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <csignal>
#include <cstdio>
#include <algorithm>
#include <exception>
#include <memory>

#include "FkVersion.h"
#include "app/MainSettings.h"
#include "app/QtDialogs.h"
#include "app/Umain.h"
#include "app/WindowSet.h"
#include "cli/CommandLine.h"
#include "cli/HeadlessCommands.h"
#include "link/RealClock.h"
#include "link/SerialPortBackend.h"
#include "sim/SimPortBackend.h"

namespace {

struct StartOptions {
  QString port;
  int exitCode = -1;  // set when the program ends before any window
};

// The options of a run with windows; returns --port.
QCommandLineOption AddWindowOptions(QCommandLineParser& parser) {
  parser.setApplicationDescription(QStringLiteral(
      "Service tool for the flight-control board Steuer-Kern: terminal, debug values,\n"
      "scope, parameter sets, firmware update. The port \"SIM\" is a simulated board.\n"
      "An option of a command without a window runs that command, then the program exits."));
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption port(QStringList{QStringLiteral("p"), QStringLiteral("port")},
                                QStringLiteral("Serial port for this run (e.g. SIM, ttyUSB0, "
                                               "COM3, /dev/pts/3); the stored port stays "
                                               "unchanged."),
                                QStringLiteral("name"));
  parser.addOption(port);
  parser.addPositionalArgument(QStringLiteral("/no_fk"),
                               QStringLiteral("Show the settings pages before a parameter set arrives."),
                               QStringLiteral("[/no_fk]"));
  return port;
}

// --help: the window options, every headless option from the list of known options, the
// exit codes. Its own parser: the headless options stay unknown to the one that starts the
// windows, so a lone --force is still refused.
QString HelpText() {
  QCommandLineParser parser;
  AddWindowOptions(parser);
  for (const fk::cli::KnownOption& o : fk::cli::kKnownOptions) {
    if (o.help == nullptr) continue;
    QCommandLineOption option(QString::fromLatin1(o.name).mid(2), QString::fromLatin1(o.help));
    if (o.valueNames != nullptr) option.setValueName(QString::fromLatin1(o.valueNames));
    parser.addOption(option);
  }
  return parser.helpText() + QLatin1Char('\n') + fk::cli::ExitCodesText();
}

// Reads --help, --version and --port. Runs before any window system is touched, so help
// works on a machine without a desktop.
StartOptions ParseCommandLine(const QStringList& arguments) {
  StartOptions start;
  QCommandLineParser parser;
  QCommandLineOption port = AddWindowOptions(parser);
  if (!parser.parse(arguments)) {
    // A long option here is a headless one without its command (e.g. a lone --force): a script
    // would wait for a window. Unknown short options of other versions are let pass.
    const QStringList unknown = parser.unknownOptionNames();
    const bool longOne = std::any_of(unknown.begin(), unknown.end(),
                                     [](const QString& name) { return name.size() > 1; });
    if (unknown.isEmpty() || longOne) {
      std::fprintf(stderr, "flugkreisel-tool: %s\n%s", qPrintable(parser.errorText()),
                   fk::cli::UsageText());
      start.exitCode = 2;
      return start;
    }
    for (const QString& name : unknown)
      std::fprintf(stderr, "flugkreisel-tool: ignoring unknown option '%s'\n", qPrintable(name));
  }
  if (parser.isSet(QStringLiteral("help"))) {
    std::fputs(qPrintable(HelpText()), stdout);
    start.exitCode = 0;
  } else if (parser.isSet(QStringLiteral("version"))) {
    std::printf("%s %s\n", qPrintable(QCoreApplication::applicationName()),
                qPrintable(QCoreApplication::applicationVersion()));
    start.exitCode = 0;
  } else if (parser.isSet(port)) {
    start.port = parser.value(port).trimmed();
  }
  return start;
}

int RunWindows(QApplication& app, const QString& portOverride) {
  fk::RealClock clock;
  QtDialogs dialogs;
  fk::SerialPortBackend serial;
  fk::sim::SimOptions simOptions;
  // Like a USB adapter: bytes come in slices, not with a wake-up for every one.
  simOptions.lineSliceUs = 8000;
  const std::unique_ptr<QSettings> store = OpenProgramSettings();

  WindowSet windows(serial, clock, dialogs, *store, portOverride, [&](fk::BoardConnection& c) {
    fk::sim::OfferSimulatedBoard(c, clock, simOptions);
  });
  dialogs.setParent(windows.FMain);
  QObject::connect(windows.FMain, &TFMain::closed, &app, &QCoreApplication::quit,
                   Qt::QueuedConnection);
  windows.FMain->show();
  return app.exec();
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

  StartOptions start;
  {
    // Headless commands and help need no desktop.
    QCoreApplication core(argc, argv);
    const QStringList arguments = core.arguments();
    const std::unique_ptr<QSettings> store = OpenProgramSettings();
    const QString storedPort =
        MainSettings::Load(*store, fk::DefaultPortName(fk::SerialPortBackend::systemPortEntries()))
            .port;
    const int code = fk::cli::RunHeadlessCommand(arguments.mid(1),
                                                 fk::HcxKeys::FromSettings(*store), storedPort);
    if (code != -1) return code;
    start = ParseCommandLine(arguments);
    if (start.exitCode != -1) return start.exitCode;
  }

  QApplication app(argc, argv);
  try {
    return RunWindows(app, start.port);
  } catch (const std::exception& e) {
    QMessageBox::critical(nullptr, QGuiApplication::applicationDisplayName(),
                          QString::fromLocal8Bit(e.what()));
    return 0;
  }
}
