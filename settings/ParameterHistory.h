#pragma once
// Before a set is written, the set the board holds is kept as an ordinary parameter file
// (all 65 bytes beside the keys) in a per-user folder, so a value that flew well can be
// found and written back. The newest entries are kept up to a count from the settings store.
#include <QDateTime>
#include <QString>
#include <vector>

#include "settings/ParameterSet.h"

namespace fk {

class ParameterTransfer;

class ParameterHistory {
 public:
  static constexpr int kDefaultCount = 200;

  struct Entry {
    QDateTime time;
    int set = 0;
    QString name;
    QString path;
    bool readable = false;
    QString error;        // why the file could not be read
    ParameterSet record;  // its 65 bytes when it keeps them, else its keys as the editor builds them
    bool exact = false;
  };

  // "history" beside the backups in the per-user data folder.
  static QString DefaultRoot();
  // "HistoryCount" in section "Setup" of the settings store; 0 keeps no history, a value
  // that is missing or not a count gives kDefaultCount.
  static int StoredCount();
  // "2026-12-21_12-40-03-123_set2.fkp"; time and set read back from it, or nullopt.
  static QString FileName(const QDateTime& at, int set);
  static bool ParseFileName(const QString& fileName, QDateTime* at, int* set);

  explicit ParameterHistory(QString root = DefaultRoot(), int count = StoredCount());

  // Keeps asRead (set number, as the board holds it). False with error when the disk
  // refused; path names the entry when kept.
  bool keep(int number, const ParameterSet& asRead, QString* path, QString* error);

  // The one way in front of every write of a set, headless and in the window: the set is
  // read as the board holds it (attempts tries, none over a lost port) and kept. The
  // transfer's working record then holds what was read. Without an answer nothing may be
  // written: what the board holds would be replaced unkept.
  enum class KeepOutcome { Kept, Off, Refused, NoReply };
  struct Kept {
    KeepOutcome outcome = KeepOutcome::NoReply;
    QString path;    // Kept
    QString reason;  // Refused
    ParameterSet asRead;
  };
  Kept keepBeforeWrite(ParameterTransfer& transfer, int number, int attempts = 1);
  // Once the board holds what was written: the oldest beyond the count go. A write that
  // failed prunes nothing, so it costs the history no entry.
  void prune() const;

  // Newest first.
  std::vector<Entry> entries() const;
  const QString& root() const { return root_; }
  int count() const { return count_; }

  // The line for a kept entry, and the one when it could not be kept: the write goes on.
  static QString KeptText(int number, const QString& name, const QString& path);
  static QString NotKeptText(const QString& reason);
  // "Kein Verlauf / no history in <folder>"
  static QString EmptyText(const QString& root);

 private:
  QString root_;
  int count_;
};

}  // namespace fk
