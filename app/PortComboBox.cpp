#include "PortComboBox.h"

#include <QKeyEvent>
#include <QLineEdit>

PortComboBox::PortComboBox(Lister lister, QWidget* parent)
    : QComboBox(parent), lister_(std::move(lister)) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  setMinimumContentsLength(10);
  refresh();
}

void PortComboBox::refresh() {
  const QStringList names = lister_ ? lister_() : QStringList{};
  QStringList current;
  for (int i = 0; i < count(); ++i) current << itemText(i);
  if (names == current) return;
  const QString text = currentText();
  clear();
  addItems(names);
  setEditText(text);
}

void PortComboBox::showPopup() {
  refresh();
  QComboBox::showPopup();
}

void PortComboBox::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Enter applies the typed name here and must not reach the window's default button.
    const QString name = currentText().trimmed();
    if (!name.isEmpty()) emit nameTyped(name);
    event->accept();
    return;
  }
  QComboBox::keyPressEvent(event);
}
