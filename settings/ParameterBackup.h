#pragma once
// Before work that may cost the board its parameters (EEPROM reset, firmware update): the
// five sets are read while the application runs and saved as parameter files, one folder
// per run. A board that does not answer costs about a second and no backup, never the work.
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
  // does; error says why when the file could not be written.
  static SetResult ReadSetToFile(ParameterTransfer& transfer, int number, const QString& path,
                                 int attempts, QString* error);

  // The per-user folder the run folders go into.
  static QString DefaultRoot();
  // "2026-12-21_02-50-13".
  static QString FolderName(const QDateTime& at);

  explicit ParameterBackup(Services& services, QString root = DefaultRoot());
  // Reads and saves the five sets into a new folder under the root and names it in the
  // terminal; without a backup the terminal says so. The folder, or empty.
  QString run();

 private:
  QString fail(const QString& why);

  Services& s_;
  QString root_;
};

}  // namespace fk
