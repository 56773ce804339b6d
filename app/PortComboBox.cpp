#include "PortComboBox.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>

namespace fk {

PortComboBox::PortComboBox(Lister lister, QWidget* parent)
    : QComboBox(parent), lister_(std::move(lister)) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  // The descriptions are for the open list; the field takes what the row leaves.
  setMinimumContentsLength(6);
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  connect(lineEdit(), &QLineEdit::returnPressed, this, [this] {
    QString name = currentText().trimmed();
    // The field may have completed the name to an entry's whole text.
    if (const int i = findText(name); i >= 0) name = portAt(i);
    if (!name.isEmpty()) emit nameTyped(name);
  });
  refresh();
}

void PortComboBox::refresh() {
  const QList<fk::PortEntry> entries =
      fk::OrderForList(lister_ ? lister_() : QList<fk::PortEntry>{});
  bool same = entries.size() == count();
  for (int i = 0; same && i < count(); ++i)
    same = portAt(i) == entries[i].name && itemText(i) == fk::EntryText(entries[i]);
  if (same) return;
  const QString text = currentText();
  clear();
  for (const fk::PortEntry& e : entries) {
    const QString shown = fk::EntryText(e);
    addItem(shown, e.name);
    setItemData(count() - 1, shown, Qt::ToolTipRole);
  }
  setEditText(text);
}

QString PortComboBox::portAt(int index) const {
  const QVariant data = itemData(index);
  return data.isValid() ? data.toString() : itemText(index);
}

int PortComboBox::indexOfPort(const QString& name) const { return findData(name); }

void PortComboBox::showPopup() {
  refresh();
  // Wide enough for the adapters' descriptions, whatever the field's width.
  view()->setMinimumWidth(view()->sizeHintForColumn(0) + 24);
  QComboBox::showPopup();
}

void PortComboBox::keyPressEvent(QKeyEvent* event) {
  QComboBox::keyPressEvent(event);
  // Enter confirmed the typed name (returnPressed); it must not reach the window's default
  // button as well.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) event->accept();
}

}  // namespace fk
