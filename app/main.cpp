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

// Reads --help, --version and --port. Runs before any window system is touched, so help
// works on a machine without a desktop.
StartOptions ParseCommandLine(const QStringList& arguments) {
  StartOptions start;
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Service tool for the flight-control board Steuer-Kern: terminal, debug values, "
      "parameter sets, firmware update.\nThe port \"SIM\" is a simulated board.\n\n"
      "Without a window:\n"
      "  --flash FILE --port NAME [--no-verify] [--force]\n"
      "                                           update the firmware (.hex or .hcx); --force\n"
      "                                           sends a file without end record or data\n"
      "  --init-eeprom --port NAME                reset the board's parameters\n"
      "  --encode-hcx IN.hex OUT.hcx              encipher a firmware file\n"
      "  --isp FILE [--port NAME]                 flash a bootloader through avrdude\n"
      "  --read-params N|all --out FILE.fkp|DIR --port NAME\n"
      "                                           back up set N (1-5), or all five as\n"
      "                                           DIR/set1.fkp ... set5.fkp\n"
      "  --write-params N --in FILE.fkp --port NAME\n"
      "                                           write set N from a file, read back, compare\n\n"
      "Exit codes: 0 done; 2 wrong arguments; 3 file not readable or not writable;\n"
      "4 port not opened, bootloader or board not answering, image too large; 5, 6, 7\n"
      "erasing, writing, verifying failed (6 also: EEPROM reset not confirmed; 7 also:\n"
      "parameter set read back differs); 8 set number refused (0 is the read-only default\n"
      "set); 9 board not compatible. --isp exits with avrdude's code (4: avrdude not found;\n"
      "130: stopped with Ctrl+C)."));
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption version = parser.addVersionOption();
  const QCommandLineOption port(QStringList{QStringLiteral("p"), QStringLiteral("port")},
                                QStringLiteral("Serial port for this run (e.g. SIM, ttyUSB0, "
                                               "/dev/pts/3); the stored port stays unchanged."),
                                QStringLiteral("name"));
  parser.addOption(port);
  parser.addPositionalArgument(QStringLiteral("/no_fk"),
                               QStringLiteral("Show the settings pages before a parameter set arrives."),
                               QStringLiteral("[/no_fk]"));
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
  if (parser.isSet(help)) {
    std::fputs(qPrintable(parser.helpText()), stdout);
    start.exitCode = 0;
  } else if (parser.isSet(version)) {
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
        MainSettings::Load(*store, MainSettings::DefaultPortName(
                                       fk::SerialPortBackend::systemPortNames()))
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
