#pragma once
// "Verlauf...": the sets kept before each write, newest first, each with what changed against
// the entry of the same set before it. The settings window does the comparing and writing;
// this dialog lists the entries and says which one the user picked.
#include <QDialog>
#include <vector>

#include "settings/ParameterHistory.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace fk {

class HistoryDialog : public QDialog {
  Q_OBJECT
 public:
  explicit HistoryDialog(QWidget* parent = nullptr);

  // The list anew, the first entry selected; emptyText is shown when there are none.
  void setEntries(std::vector<ParameterHistory::Entry> entries, const QString& emptyText);
  // The selected entry, or none.
  const ParameterHistory::Entry* selected() const;
  void setStatus(const QString& text);
  // While the window writes, nothing here starts another transfer.
  void setBusy(bool busy);

  static QString FirstEntryText(int set);
  static QString UnreadableText(const QString& reason);
  static QString WriteBackText(int set);
  // What changed in entries[index] against the readable entry of its set before it.
  static QString ChangesText(const std::vector<ParameterHistory::Entry>& entries, std::size_t index);

 signals:
  void compareRequested(const fk::ParameterHistory::Entry& entry);
  void writeBackRequested(const fk::ParameterHistory::Entry& entry);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void selectionChanged();

  QTreeWidget* LVHistory = nullptr;
  QLabel* LChanges = nullptr;  // the selected entry's changes in full, or why it is unusable
  QLabel* LHistoryStatus = nullptr;
  QPushButton* BHistoryCompare = nullptr;
  QPushButton* BHistoryWrite = nullptr;
  QPushButton* BHistoryClose = nullptr;
  std::vector<ParameterHistory::Entry> entries_;
  std::vector<QString> changes_;
  QString emptyText_;
  bool busy_ = false;
};

}  // namespace fk
