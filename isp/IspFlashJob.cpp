/*
 * Runs one avrdude flash from the chosen path to a verdict. start() goes through configuration,
 * command line, port check, private copy and program search in that order, and leaves at the first
 * step that fails. After that the event loop drives the job: takePiece() turns output into text
 * spans, and finish() removes the folder, writes the verdict and emits ended(). stopped_ is shared
 * by stop(), takePiece() and finish() and silences the output and verdict of a stopped run.
 */
#include "IspFlashJob.h"

#include <QDir>
#include <QTemporaryDir>

#include "core/Dialogs.h"
#include "core/TerminalSink.h"
#include "core/UserFile.h"
#include "firmware/HexFile.h"

namespace fk {

IspFlashJob::IspFlashJob(TerminalSink& terminal, Dialogs& dialogs, AvrdudePlaces places,
                         QObject* parent)
    : QObject(parent), terminal_(terminal), dialogs_(dialogs), places_(std::move(places)) {
  connect(&process_, &CapturedProcess::errorOutput, this, &IspFlashJob::takePiece);
  connect(&process_, &CapturedProcess::ended, this, &IspFlashJob::finish);
  holdLine_.setSingleShot(true);
  holdLine_.setInterval(kHoldLineMs);
  // Fires only after a quiet spell, so a line without its line end still reaches the user.
  connect(&holdLine_, &QTimer::timeout, this, [this] { hand(output_.flush()); });
}

// Defined here because the header only declares QTemporaryDir, and deleting it through the
// unique_ptr needs the full type.
IspFlashJob::~IspFlashJob() = default;

bool IspFlashJob::start(const QString& path, const QString& selectorPort) {
  // A second start changes nothing: startFailure_, line_ and the folder still belong to the run in
  // progress.
  if (running()) return false;
  startFailure_ = StartFailure::None;
  stopped_ = false;
  // A fresh parser, so that no unfinished line of the run before is mixed into this one.
  output_ = AvrdudeOutput();
  QString configError;
  const AvrdudeConfig config =
      AvrdudeConfig::Read(places_.findConfig(), AvrdudePlaces::PortPath(selectorPort), &configError);
  // A configuration that is there but cannot be read would run avrdude with the defaults.
  if (!configError.isEmpty()) return refuse(configError);
  line_ = IspCommandLine::Build(path, config);

  if (line_.bootloader != IspCommandLine::Board::None) {
    WriteColored(terminal_, TermColor::LightRed,
                 line_.bootloader == IspCommandLine::Board::Antrieb
                     ? tr("Datei: BOOTLOADER für Antrieb\n\r")
                     : tr("Datei: BOOTLOADER für Steuer-Kern\n\r"));
  }
  WriteColored(terminal_, TermColor::Green,
               QStringLiteral("avrdude.exe ") + line_.arguments + QStringLiteral("\n\r"));
  // Checked after the command line is shown, so the user can see which port was refused, and
  // before any folder exists that would need removing.
  if (refuseInProcessPort(config, selectorPort)) return false;

  // A folder of our own, not the program folder: that may be read-only, and a file of the
  // same name there must not be replaced.
  workFolder_ =
      std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/flugkreisel-isp-XXXXXX"));
  // From here on each failing exit resets workFolder_ itself, because finish() does that only for
  // a run that started.
  if (!workFolder_->isValid()) {
    WriteColored(terminal_, TermColor::LightRed,
                 tr("FEHLER: Arbeitsordner nicht angelegt: %1\n\r").arg(workFolder_->errorString()));
    workFolder_.reset();
    startFailure_ = StartFailure::WorkFolder;
    return false;
  }
  // Kept as a string of its own, so workFolder() can still answer after the folder object is gone.
  workFolderPath_ = workFolder_->path();
  // Copied through the file checks: a FIFO or device chosen here must not hang the copy.
  QString why;
  // An empty result means reading failed and why holds the reason; the write is then skipped, as
  // there is no content to copy.
  const std::optional<QByteArray> content = ReadFirmwareFile(path, &why);
  FileError copyError;
  if (!content || !userfile::Write(QDir(workFolderPath_).filePath(line_.fileName), *content,
                                   HexFileKind(), &copyError)) {
    workFolder_.reset();
    // Having content means that the write failed, so the reason comes from copyError instead of
    // why.
    return refuse(content ? copyError.text : why);
  }

  const QString program = places_.findProgram();
  if (program.isEmpty()) {
    showNotFound(places_.programCandidates().join(QStringLiteral(", ")));
    workFolder_.reset();
    startFailure_ = StartFailure::NotFound;
    return false;
  }
  QString error;
  // The bare file name in argumentList resolves only because the working folder passed here is the
  // one holding the copy.
  if (!process_.start(program, line_.argumentList, workFolderPath_, &error)) {
    showNotFound(program + QStringLiteral(": ") + error);
    workFolder_.reset();
    startFailure_ = StartFailure::NotFound;
    return false;
  }
  return true;
}

// Returns false in every case, so start() can report, record the File reason and leave in one
// statement.
bool IspFlashJob::refuse(const QString& why) {
  WriteColored(terminal_, TermColor::LightRed, tr("FEHLER: %1\n\r").arg(why));
  startFailure_ = StartFailure::File;
  return false;
}

void IspFlashJob::showNotFound(const QString& detail) {
  WriteColored(terminal_, TermColor::LightRed,
               tr("avrdude nicht gefunden (gesucht: %1)\n\r").arg(detail));
  dialogs_.message(tr("FEHLER"), tr("Datei 'avrdude.exe' nicht gefunden!"), DlgIcon::None,
                   DlgButtons::Ok);
}

bool IspFlashJob::refuseInProcessPort(const AvrdudeConfig& config, const QString& selectorPort) {
  // Without a predicate no port counts as in-process, and none is refused.
  if (!inProcess_) return false;
  // The default port is the tool's own, as a device path ("/dev/SIM").
  const bool selector =
      config.port == AvrdudePlaces::PortPath(selectorPort) || config.port == selectorPort;
  QString name;
  // The configured name is tried first. With selector port "SIM" and configured "/dev/SIM", the
  // predicate may know only "SIM", so the selector's own name is asked about as well.
  if (inProcess_(config.port)) name = config.port;
  else if (selector && inProcess_(selectorPort)) name = selectorPort;
  if (name.isEmpty()) return false;
  WriteColored(terminal_, TermColor::LightRed,
               tr("FEHLER: \"%1\" ist das simulierte Board in diesem Programm, "
                  "avrdude erreicht es nicht.\n\r"
                  "The simulated board \"%1\" lives inside this program; avrdude "
                  "cannot reach it. Run boardsim on a pseudo-terminal and name its "
                  "path as Port in %2.\n\r")
                   .arg(name, AvrdudeConfig::FileName()));
  startFailure_ = StartFailure::InProcessPort;
  return true;
}

void IspFlashJob::stop() {
  if (!running()) return;
  // Must be set before the process is stopped: the remaining output and the end arrive during that
  // call, and both handlers look at this flag.
  stopped_ = true;
  holdLine_.stop();
  process_.stop();
}

void IspFlashJob::takePiece(const QByteArray& piece) {
  // Written before the stop, read after it: the stop is the last word.
  if (stopped_) return;
  emit errorOutput(piece);
  hand(output_.take(piece));
  // Starting again restarts the interval, so it counts from the latest piece, not from the
  // beginning of the line.
  if (output_.holding()) holdLine_.start();
  else holdLine_.stop();
}

void IspFlashJob::hand(const std::vector<AvrdudeOutput::Span>& spans) {
  for (const AvrdudeOutput::Span& s : spans) emit text(s.text, s.error);
}

void IspFlashJob::finish(int exitCode, bool crashed) {
  holdLine_.stop();
  // The child has ended, so its folder can go; receivers of ended() no longer find it.
  workFolder_.reset();
  if (!stopped_) {
    // Shows what is still held before the verdict; atLineStart() below then tells whether the
    // verdict needs a line break first.
    hand(output_.flush());
    // avrdude ends every run with "avrdude done.  Thank you.", failed or not: its exit code
    // says which it was.
    const QString lineStart = output_.atLineStart() ? QString() : QStringLiteral("\n\r");
    // Success needs both a normal end and code 0. Exit code 1 shows as "Code 1", while a crash
    // shows as -1 whatever exitCode holds.
    if (!crashed && exitCode == 0)
      WriteColored(terminal_, TermColor::Yellow, lineStart + QStringLiteral("OK"));
    else
      WriteColored(terminal_, TermColor::LightRed,
                   lineStart + tr("FEHLER (avrdude Code %1)").arg(crashed ? -1 : exitCode));
  }
  // Emitted for stopped runs too, so a listener can rely on it for each run whose end is reported.
  emit ended(exitCode, crashed);
}

}  // namespace fk
