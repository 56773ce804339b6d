/*
 * Turns an editable combo box into a number field with optional Poti entries. A number is free
 * text with no entry selected, a Poti is a selected entry, and selectedPoti tells them apart.
 * makePlain, which has no way back, switches painting, layout and popup to a bare line edit. The
 * event filter checks typed characters and the text on leaving.
 */
#include "ValueField.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionFrame>

#include "settings/EditorRules.h"

namespace fk {

ValueField::ValueField(bool poti, bool filtered, QWidget* parent)
    : QComboBox(parent), poti_(poti), filtered_(filtered) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  setProperty("tag", poti ? 1 : 0);
  addItems(EditorRules::PotiItems());
  // Filling an empty combo box selects its first entry; -1 leaves no Poti chosen.
  setCurrentIndex(-1);
  lineEdit()->installEventFilter(this);
  installEventFilter(this);
  setMinimumContentsLength(6);
}

void ValueField::makePlain() {
  if (poti_ || plain_) return;
  const QString text = currentText();
  // clear() empties the edit text too, hence the saved copy.
  clear();
  setEditText(text);
  plain_ = true;
  fitEditToFrame();
  update();
}

void ValueField::fitEditToFrame() {
  if (!plain_) return;
  QStyleOptionFrame frame;
  frame.initFrom(this);
  frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, this);
  lineEdit()->setGeometry(style()->subElementRect(QStyle::SE_LineEditContents, &frame, this));
}

void ValueField::resizeEvent(QResizeEvent* event) {
  QComboBox::resizeEvent(event);
  // After the base class, which lays the edit out beside the drop-down button again.
  fitEditToFrame();
}

void ValueField::paintEvent(QPaintEvent* event) {
  if (!plain_) {
    QComboBox::paintEvent(event);
    return;
  }
  // A plain number field: a line edit's frame, no drop-down button.
  QPainter p(this);
  QStyleOptionFrame frame;
  frame.initFrom(this);
  frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, this);
  frame.state |= QStyle::State_Sunken;
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, &p, this);
}

void ValueField::showPopup() {
  if (!plain_) QComboBox::showPopup();
}

int ValueField::selectedPoti() const {
  const int i = currentIndex();
  // Typing over an entry can leave its index in place: "Poti 2" changed to "12" may keep index 1,
  // and the differing text marks it as a number.
  if (plain_ || i < 0 || i >= count() || currentText() != itemText(i)) return -1;
  return i;
}

void ValueField::showPoti(int index) { setCurrentIndex(index); }

void ValueField::showNumber(const QString& text) {
  // Before the text is set, because dropping a selected entry empties the edit.
  if (!plain_) setCurrentIndex(-1);
  setEditText(text);
}

bool ValueField::eventFilter(QObject* watched, QEvent* event) {
  if (filtered_ && event->type() == QEvent::KeyPress && watched == lineEdit()) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Moving on (Tab, Enter, Escape) and Delete type no character.
    switch (key->key()) {
      case Qt::Key_Tab: case Qt::Key_Backtab: case Qt::Key_Return: case Qt::Key_Enter:
      case Qt::Key_Escape: case Qt::Key_Delete:
        return false;
      default:
        break;
    }
    const QString text = key->text();
    if (!text.isEmpty()) {
      // One refused character swallows the whole key press.
      for (const QChar c : text)
        if (!EditorRules::AcceptsKey(c)) return true;
    }
    return false;
  }
  // A selected Poti entry is left alone; the exit check is for typed text.
  if (filtered_ && event->type() == QEvent::FocusOut && selectedPoti() < 0) {
    const QString checked = EditorRules::ExitCheck(currentText());
    if (checked != currentText()) setEditText(checked);
  }
  return QComboBox::eventFilter(watched, event);
}

}  // namespace fk
