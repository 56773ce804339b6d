#pragma once
// The serial firmware update: read the file into the flash image, then erase, write and
// (optionally) verify it through the bootloader, and let the board start the new firmware.
#include <QString>

#include "bootloader/BootloaderLink.h"
#include "firmware/HexFile.h"

namespace fk {

enum class FirmwareUpdateResult {
  Done,
  Cancelled,       // no file chosen
  BootloaderFile,  // the path names a bootloader: those go through the ISP programmer
  FileError,       // the reader stopped; the board was not contacted
  NotConnected,    // no usable bootloader
  EraseFailed,
  WriteFailed,
  VerifyFailed,
};

class FirmwareUpdate {
 public:
  // image is also the one the link sends and compares.
  FirmwareUpdate(Services& services, BootloaderLink& link, FirmwareImage& image);

  // CBVerify: read back and compare after writing.
  void setVerify(bool on) { verify_ = on; }
  bool verify() const { return verify_; }
  // OpenDialog2.InitialDir: the folder of the last file accepted.
  QString& initialDir() { return initialDir_; }
  // The key strings of .hcx files, from the program's settings store.
  void setKeys(const HcxKeys& keys) { keys_ = keys; }

  // Asks for the file, then runs the update.
  FirmwareUpdateResult BFirmwareupdateClick();
  FirmwareUpdateResult updateFromFile(const QString& path);

  static const QString& dialogCaption();
  static const QString& dialogFilter();

 private:
  bool writeIfOpen(TermColor color, const QString& text);
  FirmwareUpdateResult talkToBootloader();

  Services& s_;
  BootloaderLink& link_;
  FirmwareImage& image_;
  QString initialDir_;
  HcxKeys keys_ = HcxKeys::BuildDefaults();
  bool verify_ = true;
};

}  // namespace fk
