/*
 * Flashes a firmware file through an avrdude job and waits for it in a local event loop.
 * RunIspCommand checks the arguments and the file and fills in the port; Run then connects the
 * job's output and end to the console and the loop, and turns the outcome into an exit code. An
 * interrupt reaches the job through a flag that a timer polls.
 */
#include "IspCommand.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <memory>

#include "cli/CliTexts.h"
#include "cli/CommandLine.h"
#include "cli/ConsoleDialogs.h"
#include "cli/ConsoleTerminal.h"
#include "firmware/HexFile.h"
#include "isp/IspFlashJob.h"
#include "sim/SimPortBackend.h"

namespace fk::cli {

namespace {

const char* const kUsage =
    QT_TRANSLATE_NOOP("CliTexts", "usage: flugkreisel-tool --isp FILE [--port NAME]\n");

QString AbortText() { return QStringLiteral("\n\r%1\n\r").arg(CliTexts::tr("ABBRUCH.")); }

std::atomic<bool> gInterrupted{false};

extern "C" void OnInterrupt(int) { gInterrupted = true; }

struct Request {
  QString file;
  QString port;
  QString error;
};

Request Parse(const CommandLine& line) {
  return {.file = line.value(kIspOption),
          .port = line.value("--port"),
          .error = FamilyFault(line, kIspOption, CliTexts::tr("--isp given twice"))};
}

int Run(const Request& req) {
  static int argc = 1;
  static char name[] = "flugkreisel-tool";
  static char* argv[] = {name, nullptr};
  std::unique_ptr<QCoreApplication> ownApp;
  if (!QCoreApplication::instance()) ownApp = std::make_unique<QCoreApplication>(argc, argv);

  ConsoleTerminal terminal = ConsoleTerminal::ForStandardStreams();
  ConsoleDialogs dialogs(terminal);
  IspFlashJob job(terminal, dialogs, AvrdudePlaces::ForThisProgram());
  // A start on the simulated board's port is reported as InProcessPort and ends below with
  // kIspExitUsage.
  job.setInProcessPort(
      [](const QString& name) { return name == QLatin1String(sim::SimPortBackend::kPortName); });
  const bool colours = IsTerminal(stderr);
  QObject::connect(&job, &IspFlashJob::text, [colours](const QString& text, bool error) {
    const QByteArray bytes = text.toUtf8();
    if (colours && error) std::fputs("\x1b[91m", stderr);
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
    if (colours && error) std::fputs("\x1b[0m", stderr);
    std::fflush(stderr);
  });
  int exitCode = 1;
  bool stopped = false;
  QEventLoop loop;
  QObject::connect(&job, &IspFlashJob::ended, &loop, [&](int code, bool crashed) {
    // A crashed process has no exit code of its own to pass on, so 1 stands for it.
    exitCode = crashed ? 1 : code;
    loop.quit();
  });

  // Cleared before the handlers are installed, so a signal that arrives before the loop runs is
  // still seen at the first timeout.
  gInterrupted = false;
  const auto oldInt = std::signal(SIGINT, OnInterrupt);
  const auto oldTerm = std::signal(SIGTERM, OnInterrupt);
  // The handler may only set a flag; the loop looks at it.
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    // stopped keeps later timeouts from stopping the job and printing the abort text again while
    // its end is awaited.
    if (!gInterrupted || stopped) return;
    stopped = true;
    job.stop();
    WriteColored(terminal, TermColor::LightRed, AbortText());
  });
  watch.start(50);

  // Stays the result for a start failure that is neither of the two told apart below.
  int result = kIspExitNotFound;
  if (job.start(req.file, req.port)) {
    loop.exec();
    // Ctrl+C on a terminal reaches avrdude too, which may end before the flag is seen.
    if (gInterrupted && !stopped) WriteColored(terminal, TermColor::LightRed, AbortText());
    // The interrupt outranks avrdude's own code: if avrdude ends with 0 after Ctrl+C, the result
    // is still 130.
    result = gInterrupted ? kIspExitInterrupted : exitCode;
  } else if (job.startFailure() == IspFlashJob::StartFailure::InProcessPort) {
    result = kIspExitUsage;
  } else if (job.startFailure() == IspFlashJob::StartFailure::File) {
    result = kIspExitFile;
  }
  watch.stop();
  std::signal(SIGINT, oldInt);
  std::signal(SIGTERM, oldTerm);
  terminal.finish();
  return result;
}

}  // namespace

int RunIspCommand(const CommandLine& line, const QString& storedPort) {
  if (line.command != QLatin1String(kIspOption)) return -1;
  Request req = Parse(line);
  if (!req.error.isEmpty()) {
    std::fprintf(stderr, "flugkreisel-tool: %s\n%s", req.error.toUtf8().constData(),
                 CliTexts::tr(kUsage).toUtf8().constData());
    return kIspExitUsage;
  }
  // Read here just to refuse an unreadable file early; the bytes are dropped and the job gets the
  // path.
  if (QString why; !ReadFirmwareFile(req.file, &why)) {
    const QString text = CliTexts::tr("cannot read \"%1\": %2").arg(req.file, why);
    std::fprintf(stderr, "flugkreisel-tool: %s\n", text.toUtf8().constData());
    return kIspExitFile;
  }
  req.file = QFileInfo(req.file).absoluteFilePath();
  if (req.port.isEmpty()) req.port = storedPort;
  return Run(req);
}

}  // namespace fk::cli
