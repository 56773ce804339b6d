#pragma once
// The serial firmware update: read the file into the flash image, then erase, write and
// (optionally) verify it through the bootloader, and let the board start the new firmware.
#include <QString>

#include "bootloader/BootloaderLink.h"
#include "firmware/HexFile.h"
#include "firmware/LatencyHint.h"

namespace fk {

enum class FirmwareUpdateResult {
  Done,
  Cancelled,       // no file chosen
  BootloaderFile,  // the path names a bootloader: those go through the ISP programmer
  FileError,       // the reader stopped; the board was not contacted
  SuspiciousFile,  // no end-of-file record or no data, and not to be sent: board not contacted
  NotConnected,    // no usable bootloader
  BackupRefused,   // the parameters could not be saved: stopped before the reset frame
  TooLarge,        // the image does not fit the controller's application flash; nothing erased
  EraseFailed,
  WriteFailed,
  VerifyFailed,
};

// What to do with a file that reads without error but may be cut off (no end-of-file record)
// or holds no data.
enum class SuspiciousFiles {
  Ask,     // "Hinweis", Yes/No (the window)
  Refuse,  // headless, the default
  Send,    // headless with --force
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
  void setSuspiciousFiles(SuspiciousFiles policy) { suspicious_ = policy; }

  // Asks for the file, then runs the update.
  FirmwareUpdateResult chooseFileAndUpdate();
  FirmwareUpdateResult updateFromFile(const QString& path);

  static const QString& dialogCaption();
  static const QString& dialogFilter();

 private:
  bool writeIfOpen(TermColor color, const QString& text);
  FirmwareUpdateResult talkToBootloader();
  // False when a file without an end record or without data is not to be sent.
  bool acceptSuspicious();
  // The blocks of the update as they went: told once when an FTDI adapter held them back.
  void judgeBlockTiming();

  Services& s_;
  BootloaderLink& link_;
  FirmwareImage& image_;
  QString initialDir_;
  HcxKeys keys_ = HcxKeys::BuildDefaults();
  QString keyNoticeShown_;  // a refused stored key is told once, not at every update
  SuspiciousFiles suspicious_ = SuspiciousFiles::Ask;
  bool verify_ = true;
  BlockTiming blockTiming_;  // of the phases that ran to their end
  bool latencyHintShown_ = false;
};

}  // namespace fk
