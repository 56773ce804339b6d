#pragma once
// The serial firmware update: read the file into the flash image, then erase, write and
// (optionally) verify it through the bootloader, and let the board start the new firmware.
#include <QCoreApplication>
#include <QString>

#include "bootloader/BootloaderLink.h"
#include "bootloader/BootloaderVisit.h"
#include "firmware/HcxKeys.h"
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

// How one update runs: the window fills it from its settings at each click, the command line
// from its arguments.
struct FirmwareUpdateOptions {
  bool verify = true;                       // CBVerify: read back and compare after writing
  HcxKeys keys = HcxKeys::BuildDefaults();  // the key strings of .hcx files
  SuspiciousFiles suspicious = SuspiciousFiles::Ask;
  QString startDir{};  // OpenDialog2.InitialDir: where the file dialog opens
};

// An update started from the file dialog, and the folder the next dialog opens in: the chosen
// file's once the update took it, else the one it opened in.
struct FirmwareUpdateRun {
  FirmwareUpdateResult result;
  QString nextStartDir;
};

class FirmwareUpdate {
  Q_DECLARE_TR_FUNCTIONS(FirmwareUpdate)

 public:
  // image is also the one the link sends and compares.
  FirmwareUpdate(Services& services, BootloaderLink& link, FirmwareImage& image);

  // Asks for the file, then runs the update.
  FirmwareUpdateRun chooseFileAndUpdate(const FirmwareUpdateOptions& options);
  FirmwareUpdateResult updateFromFile(const QString& path,
                                      const FirmwareUpdateOptions& options = {});

  static QString dialogCaption();
  static QString dialogFilter();

 private:
  bool writeIfOpen(TermColor color, const QString& text);
  FirmwareUpdateResult talkToBootloader(BootloaderVisit& visit, bool verify);
  // False when a file without an end record or without data is not to be sent.
  bool acceptSuspicious(SuspiciousFiles policy);
  // The blocks of the update as they went: told once when an FTDI adapter held them back.
  void judgeBlockTiming();

  Services& s_;
  BootloaderLink& link_;
  FirmwareImage& image_;
  QString keyNoticeShown_;   // a refused stored key is told once, not at every update
  BlockTiming blockTiming_;  // of the phases that ran to their end
  bool latencyHintShown_ = false;
};

}  // namespace fk
