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

const QString& FirmwareUpdate::dialogCaption() {
  static const QString caption = QStringLiteral("Über Bootloader updaten...");
  return caption;
}

const QString& FirmwareUpdate::dialogFilter() {
  static const QString filter = QStringLiteral("HEX-Datei (*.hex *.hcx)");
  return filter;
}

bool FirmwareUpdate::writeIfOpen(TermColor color, const QString& text) {
  if (!s_.port.isOpen()) return false;
  WriteColored(s_.terminal, color, text);
  return true;
}

FirmwareUpdateResult FirmwareUpdate::chooseFileAndUpdate() {
  // A copy: the folder of a refused bootloader file must not become the starting folder.
  QString dir = initialDir_;
  const QString path = s_.dialogs.openFile(dialogCaption(), dir, dialogFilter());
  if (path.isEmpty()) return FirmwareUpdateResult::Cancelled;
  return updateFromFile(path);
}

FirmwareUpdateResult FirmwareUpdate::updateFromFile(const QString& path) {
  // Case matters and folder names count: a "Bootloader" folder refuses every file in it,
  // also when the path was given relative to it.
  if (QFileInfo(path).absoluteFilePath().contains(QStringLiteral("Boot"), Qt::CaseSensitive)) {
    s_.dialogs.message(QStringLiteral("FEHLER"),
                       QStringLiteral("Ein Bootloader muss mit einem ISP-Programm übertragen werden!"),
                       DlgIcon::Error, DlgButtons::Ok);
    return FirmwareUpdateResult::BootloaderFile;
  }
  initialDir_ = QFileInfo(path).absolutePath();

  s_.terminal.clear();
  s_.terminal.setColor(TermColor::LightRed);
  if (s_.port.isOpen()) {
    s_.terminal.writeText(QStringLiteral("Flashprogramm - Update"));
    s_.terminal.writeText(QStringLiteral("\n\r============================"));
  }
  s_.terminal.setColor(TermColor::White);

  if (IsHcxPath(path) && !keys_.notice.isEmpty() && keys_.notice != keyNoticeShown_) {
    WriteColored(s_.terminal, TermColor::Yellow, keys_.notice);
    keyNoticeShown_ = keys_.notice;
  }
  if (!ReadHexFile(path, image_, s_.terminal, s_.port.isOpen(), keys_))
    return FirmwareUpdateResult::FileError;
  WriteColored(s_.terminal, TermColor::Green,
               QStringLiteral("\n\rProgrammgröße: %1 Bytes").arg(image_.ProgramSize));
  if (!acceptSuspicious()) return FirmwareUpdateResult::SuspiciousFile;

  blockTiming_ = {};
  const FirmwareUpdateResult result = talkToBootloader();
  if (result != FirmwareUpdateResult::BackupRefused)
    WriteColored(s_.terminal, TermColor::Green, QStringLiteral("\n\rReset..."));
  link_.LeaveBootloader();
  judgeBlockTiming();
  return result;
}

void FirmwareUpdate::judgeBlockTiming() {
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

bool FirmwareUpdate::acceptSuspicious() {
  QString what;
  if (image_.ProgramSize == 0)
    what = QStringLiteral("Die Datei enthält keine Daten.\nThe file holds no data.");
  else if (!image_.EndRecordSeen)
    what = QStringLiteral("Die Datei hat keinen Ende-Datensatz, sie ist vielleicht unvollständig.\n"
                          "The file has no end-of-file record; it may be cut off.");
  if (what.isEmpty() || suspicious_ == SuspiciousFiles::Send) return true;
  if (suspicious_ == SuspiciousFiles::Ask) {
    const DlgAnswer answer = s_.dialogs.message(
        QStringLiteral("Hinweis"),
        what + QStringLiteral("\n\nTrotzdem übertragen?\nSend it to the board anyway?"),
        DlgIcon::Question, DlgButtons::YesNoDefaultNo);
    if (answer == DlgAnswer::Yes) return true;
  }
  QString line = what;
  line.replace(QLatin1Char('\n'), QStringLiteral("\n\r"));
  WriteColored(s_.terminal, TermColor::LightRed,
               QStringLiteral("\n\r") + line + QStringLiteral("\n\rNicht übertragen / not sent."));
  return false;
}

FirmwareUpdateResult FirmwareUpdate::talkToBootloader() {
  link_.setFlashImage(image_.flash);
  if (!link_.ConnectBootloader()) {
    if (link_.StoppedBeforeReset()) return FirmwareUpdateResult::BackupRefused;
    link_.ReportPortLost();
    return FirmwareUpdateResult::NotConnected;
  }
  // Beyond the application flash the image would run into the bootloader section.
  if (image_.ProgramSize > link_.ApplicationFlashSize()) {
    WriteColored(s_.terminal, TermColor::LightRed,
                 QStringLiteral("\n\rProgramm zu groß für diesen Controller: %1 Bytes, "
                                "höchstens %2 Bytes - ABBRUCH"
                                "\n\rProgram too large for this controller: %1 bytes, "
                                "at most %2 bytes - aborted")
                     .arg(image_.ProgramSize)
                     .arg(link_.ApplicationFlashSize()));
    return FirmwareUpdateResult::TooLarge;
  }

  WriteColored(s_.terminal, TermColor::Green, QStringLiteral("\n\rLösche Flash..."));
  if (!link_.EraseFlash()) {
    link_.ReportStepFailure();
    return FirmwareUpdateResult::EraseFailed;
  }
  writeIfOpen(TermColor::Yellow, QStringLiteral("OK"));

  const std::uint32_t size = link_.BlockSize();
  const std::uint32_t blocks = size > 0 ? (image_.ProgramSize + size - 1) / size : 0;
  std::int64_t start = s_.clock.nowUs();
  if (!link_.WriteFlash(image_.ProgramSize)) {
    link_.ReportStepFailure();
    return FirmwareUpdateResult::WriteFailed;
  }
  blockTiming_ += WritePhase(blocks, size, s_.clock.nowUs() - start);
  writeIfOpen(TermColor::Yellow, QStringLiteral("OK"));

  if (verify_) {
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
