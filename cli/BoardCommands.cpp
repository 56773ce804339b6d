/*
 * Carries out --flash or --init-eeprom against one board and returns the process exit code. Parse
 * turns the command line into a Request, and Run opens the link, hands the work to BoardProcedures
 * and reduces the result to a code and at most one closing failure line. The public overloads all
 * end in the last one, which refuses a faulty Request before a port is opened.
 */
#include "BoardCommands.h"

#include "cli/CliTexts.h"
#include "cli/CommandLine.h"
#include "cli/HeadlessLink.h"
#include "settings/BoardProcedures.h"

namespace fk::cli {

namespace {

struct Request {
  enum class Kind { None, Flash, InitEeprom } kind = Kind::None;
  QString file;
  QString port;
  bool verify = true;
  bool force = false;  // send a file without end record or data all the same
  bool backup = true;  // the parameter sets are saved before the bootloader is entered
  QString error;       // set when the arguments are not usable
};

// Keeps the first fault only, as each later check needs an empty error. If FamilyFault finds
// nothing, --init-eeprom --no-verify without a port is told about the port, not about --no-verify.
Request Parse(const CommandLine& line) {
  Request r;
  if (line.command == QLatin1String("--flash")) r.kind = Request::Kind::Flash;
  else if (line.command == QLatin1String("--init-eeprom")) r.kind = Request::Kind::InitEeprom;
  else return r;
  r.file = line.value("--flash");
  r.port = line.value("--port");
  r.verify = !line.has("--no-verify");
  r.force = line.has("--force");
  r.backup = !line.has("--no-backup");
  r.error = FamilyFault(line, "--flash --init-eeprom",
                        CliTexts::tr("only one of --flash and --init-eeprom"));
  if (r.error.isEmpty() && r.port.isEmpty()) r.error = CliTexts::tr("--port NAME is missing");
  if (r.error.isEmpty() && !r.verify && r.kind != Request::Kind::Flash)
    r.error = CliTexts::tr("--no-verify belongs to --flash");
  if (r.error.isEmpty() && r.force && r.kind != Request::Kind::Flash)
    r.error = CliTexts::tr("--force belongs to --flash");
  return r;
}

// Only marked for translation here; the lookup happens in CliTexts::tr when the text is printed.
const char* const kUsage = QT_TRANSLATE_NOOP(
    "CliTexts",
    "usage: flugkreisel-tool --flash FILE --port NAME [--no-verify] [--force] [--no-backup]\n"
    "       flugkreisel-tool --init-eeprom --port NAME [--no-backup]\n"
    "NAME is a serial port (ttyUSB0, /dev/ttyUSB0, COM3) or SIM for the simulated board.\n");

// Several results share a code, so the code alone does not give the cause: TooLarge ends as
// kExitConnect and BackupRefused as kExitFile. Run tells these two apart again when it picks the
// message.
int ExitFor(FirmwareUpdateResult r) {
  switch (r) {
    case FirmwareUpdateResult::Done: return kExitOk;
    case FirmwareUpdateResult::Cancelled:
    case FirmwareUpdateResult::BootloaderFile:
    case FirmwareUpdateResult::FileError:
    case FirmwareUpdateResult::SuspiciousFile:
    case FirmwareUpdateResult::BackupRefused: return kExitFile;
    case FirmwareUpdateResult::NotConnected:
    case FirmwareUpdateResult::TooLarge: return kExitConnect;
    case FirmwareUpdateResult::EraseFailed: return kExitErase;
    case FirmwareUpdateResult::WriteFailed: return kExitWrite;
    case FirmwareUpdateResult::VerifyFailed: return kExitVerify;
  }
  return kExitWrite;
}

QString StepText(int code) {
  switch (code) {
    case kExitFile: return CliTexts::tr("Datei / reading the file");
    case kExitConnect:
      return CliTexts::tr("Verbindung zum Bootloader / connecting to the bootloader");
    case kExitErase: return CliTexts::tr("Löschen / erasing the flash");
    case kExitWrite: return CliTexts::tr("Schreiben / writing");
    case kExitVerify: return CliTexts::tr("Vergleichen / verifying");
  }
  return {};
}

int Run(const Request& req, const HcxKeys& keys, const HeadlessSetup& setup) {
  // Declared before the procedures that work with its services and terminal, so it is destroyed
  // after them.
  HeadlessLink board(req.port, setup);
  if (!board.open()) return kExitConnect;
  Services& services = board.services;
  ConsoleTerminal& terminal = board.terminal;

  BoardProcedures procedures(services, terminal,
                             {.backup = req.backup ? BoardProcedures::Backup::StopWhenRefused
                                                   : BoardProcedures::Backup::None,
                              .reconnect = false});
  int code = kExitOk;
  bool tooLarge = false;  // the bootloader was reached: the step is the image, not the connection
  if (req.kind == Request::Kind::Flash) {
    const FirmwareUpdateResult result = procedures.firmwareUpdate().updateFromFile(
        req.file, {.verify = req.verify,
                   .keys = keys,
                   .suspicious = req.force ? SuspiciousFiles::Send : SuspiciousFiles::Refuse,
                   .startDir = {}});
    code = ExitFor(result);
    // Changes only the message; the exit code stays kExitConnect.
    tooLarge = result == FirmwareUpdateResult::TooLarge;
    if (result == FirmwareUpdateResult::SuspiciousFile) {
      // This hint is printed ahead of the general failure line, so finish() runs here and once
      // more below.
      terminal.finish();
      terminal.printError(CliTexts::tr("--force sendet sie trotzdem / --force sends it anyway"));
    }
  } else {
    switch (procedures.initEeprom()) {
      case EepromInitResult::Done: code = kExitOk; break;
      case EepromInitResult::NotConnected: code = kExitConnect; break;
      case EepromInitResult::BackupRefused: code = kExitFile; break;
      case EepromInitResult::Declined:
      case EepromInitResult::PortLost:
      case EepromInitResult::Failed: code = kExitWrite; break;
    }
  }
  terminal.finish();
  // The order of these tests matters. A refused backup has the code kExitFile and would be
  // reported as a failure to read the file; an image that is too large has kExitConnect and would
  // be blamed on the connection. Both are therefore caught before StepText is asked.
  if (procedures.bootloader().StoppedBeforeReset())
    terminal.printError(
        CliTexts::tr("FEHLER beim Schritt / failed at step: Sicherung der "
                     "Parameter / saving the parameters "
                     "(--no-backup goes on without)"));
  else if (tooLarge)
    terminal.printError(
        CliTexts::tr("FEHLER: Programm zu groß für diesen Controller / "
                     "program too large for this controller"));
  else if (code != kExitOk)
    terminal.printError(
        CliTexts::tr("FEHLER beim Schritt / failed at step: %1").arg(StepText(code)));
  return code;
}

}  // namespace

int RunBoardCommand(const QStringList& arguments, const HcxKeys& keys) {
  return RunBoardCommand(arguments, keys, HeadlessSetup{});
}

int RunBoardCommand(const QStringList& arguments, const HcxKeys& keys, const HeadlessSetup& setup) {
  const CommandLine line = ParseCommandLine(arguments);
  // A line that does not parse is refused before its command is looked at, so -1 from the call
  // below always stands for a well-formed line without a board command.
  if (!line.error.isEmpty()) return RefuseArguments(line, setup.err);
  return RunBoardCommand(line, keys, setup);
}

int RunBoardCommand(const CommandLine& line, const HcxKeys& keys, const HeadlessSetup& setup) {
  const Request req = Parse(line);
  // Tested before the error, because Parse returns early here and leaves the error empty. Nothing
  // has been printed or opened at this point.
  if (req.kind == Request::Kind::None) return -1;
  if (!req.error.isEmpty()) {
    // Written straight to setup.err, since the terminal belongs to the HeadlessLink that Run has
    // yet to create.
    std::fprintf(setup.err, "flugkreisel-tool: %s\n%s", req.error.toUtf8().constData(),
                 CliTexts::tr(kUsage).toUtf8().constData());
    return kExitUsage;
  }
  return Run(req, keys, setup);
}

}  // namespace fk::cli
