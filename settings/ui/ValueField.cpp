#include "ValueField.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionFrame>
#include <QValidator>

#include "settings/EditorRules.h"
#include "settings/SettingsTexts.h"

namespace fk {
namespace {
// Every change of the line edit's text by the person passes here; a change it calls Invalid
// does not happen.
class ValueValidator : public QValidator {
 public:
  explicit ValueValidator(ValueField* field) : QValidator(field), field_(field) {}
  State validate(QString& input, int&) const override {
    switch (EditorRules::CheckTyped(input, !field_->plain() && field_->count() > 0)) {
      case EditorRules::Typing::Value: return Acceptable;
      case EditorRules::Typing::Incomplete: return Intermediate;
      case EditorRules::Typing::Refused: break;
    }
    return Invalid;
  }

 private:
  const ValueField* field_;
};
}  // namespace

ValueField::ValueField(bool poti, bool filtered, QWidget* parent)
    : QComboBox(parent), poti_(poti), filtered_(filtered) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  setProperty("tag", poti ? 1 : 0);
  addItems(texts::settings::PotiItems());
  setCurrentIndex(-1);
  installEventFilter(this);
  setMinimumContentsLength(6);
  if (filtered_) {
    lineEdit()->setValidator(new ValueValidator(this));
    lineEdit()->installEventFilter(this);
    // A "Poti" entry picked from the list is the field's value from then on.
    connect(this, &QComboBox::activated, this, [this] { keep(); });
  }
}

void ValueField::makePlain() {
  if (poti_ || plain_) return;
  const QString text = currentText();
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
  if (plain_ || i < 0 || i >= count() || currentText() != itemText(i)) return -1;
  return i;
}

void ValueField::showPoti(int index) {
  setCurrentIndex(index);
  // The index may have been current already while the text was edited.
  setEditText(itemText(index));
  keep();
}

void ValueField::showNumber(const QString& text) {
  if (!plain_) setCurrentIndex(-1);
  setEditText(text);
  keep();
}

void ValueField::keep() {
  keptPoti_ = selectedPoti();
  keptText_ = currentText();
}

bool ValueField::checkValue() {
  if (!filtered_) return true;
  const QString text = currentText();
  if (selectedPoti() < 0 && !plain_) {
    // A "Poti" name pasted whole selects its entry.
    const int entry = findText(text, Qt::MatchExactly);
    if (entry >= 0) setCurrentIndex(entry);
  }
  if (selectedPoti() >= 0 || EditorRules::FieldNumber(text)) {
    keep();
    return true;
  }
  if (keptPoti_ >= 0) {
    setCurrentIndex(keptPoti_);
    setEditText(itemText(keptPoti_));
  } else {
    if (!plain_) setCurrentIndex(-1);
    setEditText(keptText_);
  }
  emit refused(text);
  return false;
}

bool ValueField::eventFilter(QObject* watched, QEvent* event) {
  if (filtered_ && (watched == this || watched == lineEdit())) {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // Enter takes the value as leaving the field would.
        checkValue();
      } else if (selectedPoti() >= 0) {
        // A digit or a deletion replaces a "Poti" entry as a whole: its name cannot be edited.
        const QString text = key->text();
        const bool digit =
            text.size() == 1 && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9');
        if (digit || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete)
          lineEdit()->selectAll();
      }
    } else if (event->type() == QEvent::FocusOut) {
      // The field's own list and a switch to another window do not leave the field.
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) checkValue();
    }
  }
  return QComboBox::eventFilter(watched, event);
}

}  // namespace fk
