#pragma once
// Before a set is written, the set the board holds is kept as an ordinary parameter file
// (all 65 bytes beside the keys) in a per-user folder, so a value that flew well can be
// found and written back. The newest entries are kept up to a count from the settings store.
#include <QDateTime>
#include <QString>
#include <vector>

#include "settings/ParameterSet.h"

namespace fk {

class ParameterHistory {
 public:
  static constexpr int kDefaultCount = 200;

  struct Entry {
    QDateTime time;
    int set = 0;
    QString name;
    QString path;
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

  // Keeps asRead (set number, as the board holds it) and prunes the oldest beyond the count.
  // False with error when the disk refused; path names the entry when kept.
  bool keep(int number, const ParameterSet& asRead, QString* path, QString* error);
  // Newest first.
  std::vector<Entry> entries() const;
  int count() const { return count_; }

  // The one line when an entry could not be kept: the write goes on.
  static QString NotKeptText(const QString& reason);

 private:
  void prune() const;
  QString root_;
  int count_;
};

}  // namespace fk
