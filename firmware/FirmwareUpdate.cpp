/*
 * Takes a HEX or HCX file through checks, reading and the bootloader steps, and reports progress
 * on the terminal. The file is read completely into the shared image and judged before the board
 * is contacted, so a bad file costs the board nothing. The link works from that same image, which
 * must therefore outlive this object and stay unchanged during an update. Block times are gathered
 * along the way and judged after the bootloader visit has ended.
 */
#include "FirmwareUpdate.h"

#include <QFileInfo>

#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/TerminalSink.h"

namespace fk {

FirmwareUpdate::FirmwareUpdate(Services& services, BootloaderLink& link, FirmwareImage& image)
    : s_(services), link_(link), image_(image) {
  link_.setFlashImage(image_.flash);
}

QString FirmwareUpdate::dialogCaption() { return tr("Über Bootloader updaten..."); }

QString FirmwareUpdate::dialogFilter() { return tr("HEX-Datei (*.hex *.hcx)"); }

// Drops the text when the port has gone, so an OK is not printed after the connection was closed.
bool FirmwareUpdate::writeIfOpen(TermColor color, const QString& text) {
  if (!s_.port.isOpen()) return false;
  WriteColored(s_.terminal, color, text);
  return true;
}

namespace {
// Case matters and folder names count: a "Bootloader" folder refuses every file in it, also
// when the path was given relative to it.
bool NamesBootloader(const QString& path) {
  return QFileInfo(path).absoluteFilePath().contains(QStringLiteral("Boot"), Qt::CaseSensitive);
}
}  // namespace

FirmwareUpdateRun FirmwareUpdate::chooseFileAndUpdate(const FirmwareUpdateOptions& options) {
  // A copy: the dialog may change its folder, and only a file the update takes moves it.
  QString dir = options.startDir;
  const QString path = s_.dialogs.openFile(dialogCaption(), dir, dialogFilter());
  if (path.isEmpty()) return {FirmwareUpdateResult::Cancelled, options.startDir};
  const FirmwareUpdateResult result = updateFromFile(path, options);
  // The folder of a refused bootloader file must not become the starting folder.
  if (result == FirmwareUpdateResult::BootloaderFile) return {result, options.startDir};
  // Other outcomes, failed ones included, make the chosen file's folder the next starting folder.
  return {result, QFileInfo(path).absolutePath()};
}

FirmwareUpdateResult FirmwareUpdate::updateFromFile(const QString& path,
                                                    const FirmwareUpdateOptions& options) {
  // Checked before the terminal is cleared, so a refusal leaves the earlier output readable.
  if (NamesBootloader(path)) {
    s_.dialogs.message(tr("FEHLER"),
                       tr("Ein Bootloader muss mit einem ISP-Programm übertragen werden!"),
                       DlgIcon::Error, DlgButtons::Ok);
    return FirmwareUpdateResult::BootloaderFile;
  }

  s_.terminal.clear();
  s_.terminal.setColor(TermColor::LightRed);
  if (s_.port.isOpen()) {
    s_.terminal.writeText(tr("Flashprogramm - Update"));
    s_.terminal.writeText(tr("\n\r============================"));
  }
  s_.terminal.setColor(TermColor::White);

  const HcxKeys& keys = options.keys;
  // The notice text itself is remembered, so a different notice is still shown later. Plain HEX
  // files need no keys and skip it.
  if (IsHcxPath(path) && !keys.notice.isEmpty() && keys.notice != keyNoticeShown_) {
    WriteColored(s_.terminal, TermColor::Yellow, keys.notice);
    keyNoticeShown_ = keys.notice;
  }
  if (!ReadHexFile(path, image_, s_.terminal, s_.port.isOpen(), keys))
    return FirmwareUpdateResult::FileError;
  WriteColored(s_.terminal, TermColor::Green,
               tr("\n\rProgrammgröße: %1 Bytes").arg(image_.ProgramSize));
  if (!acceptSuspicious(options.suspicious)) return FirmwareUpdateResult::SuspiciousFile;

  // Starts from zero for this update, so the blocks of an earlier one do not count towards the
  // hint.
  blockTiming_ = {};
  FirmwareUpdateResult result = FirmwareUpdateResult::NotConnected;
  {
    BootloaderVisit visit(link_);
    result = talkToBootloader(visit, options.verify);
    if (result != FirmwareUpdateResult::BackupRefused)
      WriteColored(s_.terminal, TermColor::Green, tr("\n\rReset..."));
  }
  judgeBlockTiming();
  return result;
}

void FirmwareUpdate::judgeBlockTiming() {
  // Shown at most once in the life of this object. With the port closed there is no adapter to ask
  // about.
  if (latencyHintShown_ || !s_.port.isOpen()) return;
  const PortAdapter adapter = s_.port.adapter();
  if (!LatencyHintDue(adapter, blockTiming_)) return;
#ifdef Q_OS_WIN
  constexpr bool windows = true;
#else
  constexpr bool windows = false;
#endif
  WriteColored(s_.terminal, TermColor::Yellow, LatencyHintText(adapter, windows));
  latencyHintShown_ = true;
}

bool FirmwareUpdate::acceptSuspicious(SuspiciousFiles policy) {
  QString what;
  // No data is tested first, so an empty file that also lacks its end record gets the more telling
  // message.
  if (image_.ProgramSize == 0) what = tr("Die Datei enthält keine Daten.\nThe file holds no data.");
  else if (!image_.EndRecordSeen)
    what =
        tr("Die Datei hat keinen Ende-Datensatz, sie ist vielleicht unvollständig.\n"
           "The file has no end-of-file record; it may be cut off.");
  if (what.isEmpty() || policy == SuspiciousFiles::Send) return true;
  if (policy == SuspiciousFiles::Ask) {
    // No is the default button, so confirming without reading does not send the file. Any answer
    // but Yes falls through to the refusal below, the same path that Refuse takes without asking.
    const DlgAnswer answer =
        s_.dialogs.message(tr("Hinweis"),
                           tr("%1\n\nTrotzdem übertragen?\nSend it to the board anyway?").arg(what),
                           DlgIcon::Question, DlgButtons::YesNoDefaultNo);
    if (answer == DlgAnswer::Yes) return true;
  }
  QString line = what;
  // The dialog texts use a bare line feed; the terminal also needs a carriage return to begin at
  // the left edge.
  line.replace(QLatin1Char('\n'), QStringLiteral("\n\r"));
  WriteColored(s_.terminal, TermColor::LightRed,
               tr("\n\r%1\n\rNicht übertragen / not sent.").arg(line));
  return false;
}

// Each step returns at its first failure, so writing needs a successful erase and verifying a
// successful write. The caller owns the visit and ends it whatever is returned here.
FirmwareUpdateResult FirmwareUpdate::talkToBootloader(BootloaderVisit& visit, bool verify) {
  link_.setFlashImage(image_.flash);
  if (!visit.connect()) {
    // Both cases are a failed connect, but here the link stopped by itself before the reset, so a
    // lost port must not be reported.
    if (link_.StoppedBeforeReset()) return FirmwareUpdateResult::BackupRefused;
    link_.ReportPortLost();
    return FirmwareUpdateResult::NotConnected;
  }
  // Beyond the application flash the image would run into the bootloader section.
  if (image_.ProgramSize > link_.ApplicationFlashSize()) {
    WriteColored(s_.terminal, TermColor::LightRed,
                 tr("\n\rProgramm zu groß für diesen Controller: %1 Bytes, "
                    "höchstens %2 Bytes - ABBRUCH"
                    "\n\rProgram too large for this controller: %1 bytes, "
                    "at most %2 bytes - aborted")
                     .arg(image_.ProgramSize)
                     .arg(link_.ApplicationFlashSize()));
    return FirmwareUpdateResult::TooLarge;
  }

  WriteColored(s_.terminal, TermColor::Green, tr("\n\rLösche Flash..."));
  if (!link_.EraseFlash()) {
    link_.ReportStepFailure();
    return FirmwareUpdateResult::EraseFailed;
  }
  writeIfOpen(TermColor::Yellow, QStringLiteral("OK"));

  const std::uint32_t size = link_.BlockSize();
  // Rounds up to whole blocks: 1000 bytes in blocks of 256 give (1000 + 255) / 256 = 4. A block
  // size of 0 gives 0 instead of a division by zero.
  const std::uint32_t blocks = size > 0 ? (image_.ProgramSize + size - 1) / size : 0;
  std::int64_t start = s_.clock.nowUs();
  if (!link_.WriteFlash(image_.ProgramSize)) {
    link_.ReportStepFailure();
    return FirmwareUpdateResult::WriteFailed;
  }
  // Added after success only; a phase that broke off would distort the average with its waiting
  // time.
  blockTiming_ += WritePhase(blocks, size, s_.clock.nowUs() - start);
  writeIfOpen(TermColor::Yellow, QStringLiteral("OK"));

  if (verify) {
    // The clock is restarted, so the time spent writing does not count as verify time.
    start = s_.clock.nowUs();
    if (!link_.VerifyFlash(image_.ProgramSize)) {
      link_.ReportStepFailure();
      return FirmwareUpdateResult::VerifyFailed;
    }
    blockTiming_ += VerifyPhase(blocks, size, s_.clock.nowUs() - start);
    writeIfOpen(TermColor::Yellow, QStringLiteral("OK"));
  }
  return FirmwareUpdateResult::Done;
}

}  // namespace fk
