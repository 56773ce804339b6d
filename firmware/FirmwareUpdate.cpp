#include "FirmwareUpdate.h"

#include <QFileInfo>

#include "link/Dialogs.h"
#include "link/TerminalSink.h"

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

FirmwareUpdateResult FirmwareUpdate::BFirmwareupdateClick() {
  // A copy: the folder of a refused bootloader file must not become the starting folder.
  QString dir = initialDir_;
  const QString path = s_.dialogs.openFile(dialogCaption(), dir, dialogFilter());
  if (path.isEmpty()) return FirmwareUpdateResult::Cancelled;
  return updateFromFile(path);
}

FirmwareUpdateResult FirmwareUpdate::updateFromFile(const QString& path) {
  // Case matters and folder names count: a "Bootloader" folder refuses every file in it.
  if (path.contains(QStringLiteral("Boot"), Qt::CaseSensitive)) {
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

  if (!ReadHexFile(path, image_, s_.terminal, s_.port.isOpen(), keys_))
    return FirmwareUpdateResult::FileError;
  WriteColored(s_.terminal, TermColor::Green,
               QStringLiteral("\n\rProgrammgröße: %1 Bytes").arg(image_.ProgramSize));

  const FirmwareUpdateResult result = talkToBootloader();
  WriteColored(s_.terminal, TermColor::Green, QStringLiteral("\n\rReset..."));
  link_.LeaveBootloader();
  return result;
}

FirmwareUpdateResult FirmwareUpdate::talkToBootloader() {
  link_.setFlashImage(image_.flash);
  if (!link_.ConnectBootloader()) return FirmwareUpdateResult::NotConnected;

  WriteColored(s_.terminal, TermColor::Green, QStringLiteral("\n\rLösche Flash..."));
  if (!link_.EraseFlash()) {
    writeIfOpen(TermColor::LightRed, QStringLiteral("FEHLER"));
    return FirmwareUpdateResult::EraseFailed;
  }
  writeIfOpen(TermColor::Yellow, QStringLiteral("OK"));

  if (!link_.WriteFlash(image_.ProgramSize)) {
    writeIfOpen(TermColor::LightRed, QStringLiteral("FEHLER"));
    return FirmwareUpdateResult::WriteFailed;
  }
  writeIfOpen(TermColor::Yellow, QStringLiteral("OK"));

  if (verify_) {
    if (!link_.VerifyFlash(image_.ProgramSize)) {
      writeIfOpen(TermColor::LightRed, QStringLiteral("FEHLER"));
      return FirmwareUpdateResult::VerifyFailed;
    }
    writeIfOpen(TermColor::Yellow, QStringLiteral("OK"));
  }
  return FirmwareUpdateResult::Done;
}

}  // namespace fk
