/*
 * Runs one avrdude call at a time and reports on the terminal. start() works in a fixed order:
 * configuration, command line, private folder, copy of the file, program lookup, process; a step
 * that fails tells the user, removes the folder if there is one and returns false. After a
 * successful start the process drives the rest through its signals: error output is passed on as
 * it is, and the end goes through finish(), which clears the folder before ended() is emitted.
 */
#include "firmware/IspFlashJob.h"

#include <QDir>
#include <QTemporaryDir>

#include "core/UserFile.h"
#include "firmware/HexFile.h"
#include "link/Dialogs.h"
#include "link/TerminalSink.h"

namespace fk {

IspFlashJob::IspFlashJob(TerminalSink& terminal, Dialogs& dialogs, AvrdudePlaces places,
                         QObject* parent)
    : QObject(parent), terminal_(terminal), dialogs_(dialogs), places_(std::move(places)) {
  connect(&process_, &CapturedProcess::errorOutput, this, &IspFlashJob::errorOutput);
  connect(&process_, &CapturedProcess::ended, this, &IspFlashJob::finish);
}

// Defined here, where QTemporaryDir is a complete type, as the unique_ptr needs to delete it.
IspFlashJob::~IspFlashJob() = default;

bool IspFlashJob::start(const QString& path, const QString& selectorPort) {
  // Checked before line_ and workFolder_ change, since the running job still uses them.
  if (running()) return false;
  QString configError;
  const AvrdudeConfig config =
      AvrdudeConfig::Read(places_.findConfig(), AvrdudePlaces::PortPath(selectorPort), &configError);
  // A configuration that is there but cannot be read would run avrdude with the defaults.
  if (!configError.isEmpty()) return refuse(configError);
  line_ = IspCommandLine::Build(path, config);

  if (line_.bootloader != IspCommandLine::Board::None) {
    WriteColored(terminal_, TermColor::LightRed,
                 QStringLiteral("Datei: BOOTLOADER für ") +
                     (line_.bootloader == IspCommandLine::Board::Antrieb
                          ? QStringLiteral("Antrieb\n\r")
                          : QStringLiteral("Steuer-Kern\n\r")));
  }
  WriteColored(terminal_, TermColor::Green,
               QStringLiteral("avrdude.exe ") + line_.arguments + QStringLiteral("\n\r"));

  // A folder of our own, not the program folder: that may be read-only, and a file of the
  // same name there must not be replaced.
  workFolder_ = std::make_unique<QTemporaryDir>(QDir::tempPath() +
                                                QStringLiteral("/flugkreisel-isp-XXXXXX"));
  if (!workFolder_->isValid()) {
    WriteColored(terminal_, TermColor::LightRed,
                 QStringLiteral("FEHLER: Arbeitsordner nicht angelegt: ") +
                     workFolder_->errorString() + QStringLiteral("\n\r"));
    workFolder_.reset();
    return false;
  }
  // Kept as a copy, so workFolder() still answers after the folder is removed.
  workFolderPath_ = workFolder_->path();
  // Copied through the file checks: a FIFO or device chosen here must not hang the copy.
  QString why;
  const std::optional<QByteArray> content = ReadFirmwareFile(path, &why);
  FileError copyError;
  // Order matters: *content is read only once content is known to be set, and the same test later
  // picks the message of the step that failed.
  if (!content ||
      !userfile::Write(QDir(workFolderPath_).filePath(line_.fileName), *content, HexFileKind(), &copyError)) {
    workFolder_.reset();
    return refuse(content ? copyError.text : why);
  }

  const QString program = places_.findProgram();
  if (program.isEmpty()) {
    showNotFound(places_.programCandidates().join(QStringLiteral(", ")));
    workFolder_.reset();
    return false;
  }
  QString error;
  // A program that was found but did not start is reported the same way, with its path and the
  // error.
  if (!process_.start(program, line_.argumentList, workFolderPath_, &error)) {
    showNotFound(program + QStringLiteral(": ") + error);
    workFolder_.reset();
    return false;
  }
  return true;
}

bool IspFlashJob::refuse(const QString& why) {
  WriteColored(terminal_, TermColor::LightRed, QStringLiteral("FEHLER: ") + why + QStringLiteral("\n\r"));
  return false;
}

void IspFlashJob::showNotFound(const QString& detail) {
  WriteColored(terminal_, TermColor::LightRed,
               QStringLiteral("avrdude nicht gefunden (gesucht: ") + detail +
                   QStringLiteral(")\n\r"));
  dialogs_.message(QStringLiteral("FEHLER"), QStringLiteral("Datei 'avrdude.exe' nicht gefunden!"),
                   DlgIcon::None, DlgButtons::Ok);
}

void IspFlashJob::finish(int exitCode, bool crashed) {
  // Before the signal: a slot that starts the next job from ended() could otherwise have its new
  // folder deleted here.
  workFolder_.reset();
  emit ended(exitCode, crashed);
}

}  // namespace fk
