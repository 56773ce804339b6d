#include "PortComboBox.h"

#include <QKeyEvent>
#include <QLineEdit>

PortComboBox::PortComboBox(Lister lister, QWidget* parent)
    : QComboBox(parent), lister_(std::move(lister)) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  setMinimumContentsLength(10);
  connect(lineEdit(), &QLineEdit::returnPressed, this, [this] {
    const QString name = currentText().trimmed();
    if (!name.isEmpty()) emit nameTyped(name);
  });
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
  QComboBox::keyPressEvent(event);
  // Enter confirmed the typed name (returnPressed); it must not reach the window's default
  // button as well.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) event->accept();
}
