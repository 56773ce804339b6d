#pragma once
// Before work that may cost the board its parameters (EEPROM reset, firmware update, ISP
// flashing): the five sets are read while the application runs and saved as parameter files
// that also keep every byte as read, one folder per run. A board that does not answer costs
// about a second and no backup, never the work; a disk that refuses the backup stops it.
#include <QDateTime>
#include <QString>

#include "link/Services.h"

namespace fk {

class ParameterTransfer;

class ParameterBackup {
 public:
  static constexpr int kSets = 5;
  static constexpr int kProbeAttempts = 1;  // a silent board is not asked again
  static constexpr int kSetAttempts = 3;    // a frame lost on the line is asked for again

  enum class SetResult { Ok, NoReply, File };
  // Reads set number (attempts tries) and saves it to path as the settings window's "Save..."
  // does, with the 65 bytes as read beside the keys; error says why when the file could not
  // be written.
  static SetResult ReadSetToFile(ParameterTransfer& transfer, int number, const QString& path,
                                 int attempts, QString* error);

  // The per-user folder the run folders go into.
  static QString DefaultRoot();
  // "2026-12-21_02-50-13".
  static QString FolderName(const QDateTime& at);

  enum class Outcome {
    Saved,
    NoBoard,      // port closed, no answer, not compatible, a set not received
    DiskRefused,  // the folder or a file could not be written
  };
  struct Result {
    Outcome outcome = Outcome::NoBoard;
    QString folder;  // when saved
    QString reason;  // when not
  };

  // What a refused disk means for the work that was to follow.
  enum class WhenDiskRefuses {
    Ask,   // the window: go on without a backup? "No" is the default
    Stop,  // headless: only --no-backup goes on without one
  };

  explicit ParameterBackup(Services& services, QString root = DefaultRoot());
  // Reads and saves the five sets into a new folder under the root and names it in the
  // terminal; without a backup the terminal says why.
  Result run();
  // The backup in front of the work; false when the work must not start.
  bool runBeforeRisk(WhenDiskRefuses policy, Result* out = nullptr);

  static QString QuestionText(const QString& reason);

 private:
  Result noBoard(const QString& why);
  Result diskRefused(const QString& why);

  Services& s_;
  QString root_;
};

}  // namespace fk
