/*
 * Lists kept parameter sets and shows what each one changed against an older entry of the same
 * set. setEntries takes over the entries, works out every change text once and fills the tree;
 * each row carries the index of its entry. A change of the current row leads through selected() to
 * selectionChanged, which updates the label and both action buttons. Those buttons only emit
 * signals with the chosen entry, and setBusy switches them off during a transfer.
 */
#include "HistoryDialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "settings/ParameterDiff.h"
#include "settings/SettingsTexts.h"

namespace fk {

namespace {
constexpr int kIndexRole = Qt::UserRole;
}  // namespace

QString HistoryDialog::FirstEntryText(int set) {
  return tr("erster Eintrag von Satz %1 / first entry of set %1").arg(set);
}

QString HistoryDialog::UnreadableText(const QString& reason) {
  return tr("unlesbar / unreadable: %1").arg(reason);
}

QString HistoryDialog::WriteBackText(int set) { return tr("In Satz %1 &zurückschreiben").arg(set); }

// Walks towards higher indexes, which are older entries, and compares with the first readable one
// of the same set. With sets 2, 1, 2 (unreadable), 2 in the list, index 0 is compared with index
// 3. The index must be below entries.size(), as it is not checked.
QString HistoryDialog::ChangesText(const std::vector<ParameterHistory::Entry>& entries,
                                   std::size_t index) {
  const ParameterHistory::Entry& e = entries[index];
  if (!e.readable) return UnreadableText(e.error);
  for (std::size_t before = index + 1; before < entries.size(); ++before) {
    const ParameterHistory::Entry& older = entries[before];
    if (older.set != e.set || !older.readable) continue;
    const auto differences = ParameterDiff::CompareSets(older.record, e.record);
    return differences.empty() ? texts::settings::HistoryNoChanges()
                               : ParameterDiff::ChangesText(differences).trimmed();
  }
  return FirstEntryText(e.set);
}

HistoryDialog::HistoryDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("HistoryDialog"));
  setWindowTitle(texts::settings::HistoryCaption());
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setWindowModality(Qt::WindowModal);

  LVHistory = new QTreeWidget(this);
  LVHistory->setObjectName(QStringLiteral("LVHistory"));
  LVHistory->setAccessibleName(texts::settings::HistoryCaption());
  LVHistory->setRootIsDecorated(false);
  LVHistory->setUniformRowHeights(true);
  LVHistory->setAllColumnsShowFocus(true);
  LVHistory->setHeaderLabels(
      {tr("Zeit / time"), tr("Satz / set"), tr("Name"),
       tr("Geändert gegen den Eintrag davor / changed since the entry before")});
  LVHistory->header()->setStretchLastSection(true);
  LChanges = new QLabel(this);
  LChanges->setObjectName(QStringLiteral("LChanges"));
  LChanges->setWordWrap(true);
  LChanges->setTextInteractionFlags(Qt::TextSelectableByMouse);
  LChanges->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  LHistoryStatus = new QLabel(this);
  LHistoryStatus->setObjectName(QStringLiteral("LHistoryStatus"));
  LHistoryStatus->setAccessibleName(tr("Status"));
  LHistoryStatus->setWordWrap(true);
  LHistoryStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);

  // An empty hint leaves the button without a tooltip. Auto-default is off because a dialog would
  // otherwise let Enter press one of these buttons while the list has the focus.
  auto button = [this](const QString& text, const char* name, const char* hint) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QLatin1String(name));
    if (*hint) b->setToolTip(tr(hint));
    b->setAutoDefault(false);
    return b;
  };
  BHistoryCompare =
      button(tr("&Vergleichen..."), "BHistoryCompare",
             QT_TR_NOOP("Eintrag mit dem angezeigten Satz vergleichen / compare with the shown set"));
  // The 1 only fills the text until an entry is selected; selectionChanged then puts in the set
  // the entry came from.
  BHistoryWrite =
      button(WriteBackText(1), "BHistoryWrite",
             QT_TR_NOOP(
                 "Eintrag in den Satz schreiben, aus dem er stammt, und zurücklesen / write the "
                 "entry into the set it came from and read it back"));
  BHistoryClose = button(tr("&Schließen"), "BHistoryClose", "");

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(LVHistory, 3);
  layout->addWidget(LChanges, 1);
  auto* row = new QHBoxLayout;
  row->addWidget(BHistoryCompare);
  row->addWidget(BHistoryWrite);
  row->addStretch(1);
  row->addWidget(BHistoryClose);
  layout->addLayout(row);
  layout->addWidget(LHistoryStatus);

  connect(LVHistory, &QTreeWidget::currentItemChanged, this, &HistoryDialog::selectionChanged);
  // The signal carries a reference into entries_, which setEntries replaces. A slot that can cause
  // a new list has to copy the entry first.
  connect(BHistoryCompare, &QPushButton::clicked, this, [this] {
    if (const ParameterHistory::Entry* e = selected(); e && e->readable && !busy_)
      emit compareRequested(*e);
  });
  connect(BHistoryWrite, &QPushButton::clicked, this, [this] {
    if (const ParameterHistory::Entry* e = selected(); e && e->readable && !busy_)
      emit writeBackRequested(*e);
  });
  connect(BHistoryClose, &QPushButton::clicked, this, &QDialog::reject);
  resize(760, 420);
}

void HistoryDialog::setEntries(std::vector<ParameterHistory::Entry> entries,
                               const QString& emptyText) {
  entries_ = std::move(entries);
  emptyText_ = emptyText;
  changes_.clear();
  LVHistory->clear();
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const ParameterHistory::Entry& e = entries_[i];
    // changes_ grows in step with entries_, so one index serves both.
    changes_.push_back(ChangesText(entries_, i));
    auto* item = new QTreeWidgetItem(LVHistory);
    item->setText(0, e.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    item->setText(1, QString::number(e.set));
    item->setText(2, e.readable ? e.name : QStringLiteral("?"));
    // The row has to stay one line high, so line breaks become "; " here, while the tooltip keeps
    // them.
    item->setText(3, QString(changes_.back()).replace(QLatin1Char('\n'), QStringLiteral("; ")));
    item->setToolTip(3, changes_.back());
    item->setData(0, kIndexRole, qulonglong(i));
  }
  for (int c = 0; c < 3; ++c) LVHistory->resizeColumnToContents(c);
  if (LVHistory->topLevelItemCount() > 0) LVHistory->setCurrentItem(LVHistory->topLevelItem(0));
  // An empty list gets no current item to announce, so this direct call is what brings emptyText_
  // into the label.
  selectionChanged();
}

// The pointer leads into entries_ and holds only until the next setEntries. It is null when no row
// is current.
const ParameterHistory::Entry* HistoryDialog::selected() const {
  const QTreeWidgetItem* item = LVHistory->currentItem();
  if (!item) return nullptr;
  const std::size_t i = item->data(0, kIndexRole).toULongLong();
  return i < entries_.size() ? &entries_[i] : nullptr;
}

void HistoryDialog::selectionChanged() {
  const ParameterHistory::Entry* e = selected();
  if (!e) {
    LChanges->setText(entries_.empty() ? emptyText_ : QString());
  } else {
    // selected() returns an element of entries_, so the distance from its start is the index, also
    // valid for changes_.
    const std::size_t i = std::size_t(e - entries_.data());
    LChanges->setText(changes_[i]);
    BHistoryWrite->setText(WriteBackText(e->set));
  }
  // An unreadable entry can still be selected to see its error, but neither compared nor written
  // back.
  const bool usable = e && e->readable && !busy_;
  BHistoryCompare->setEnabled(usable);
  BHistoryWrite->setEnabled(usable);
}

void HistoryDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The list is what the dialog is for: the arrow keys go to it.
  LVHistory->setFocus(Qt::ActiveWindowFocusReason);
}

void HistoryDialog::setStatus(const QString& text) { LHistoryStatus->setText(text); }

// Goes through selectionChanged so that the end of a transfer enables the buttons only if the
// selected entry allows it.
void HistoryDialog::setBusy(bool busy) {
  busy_ = busy;
  selectionChanged();
}

}  // namespace fk
