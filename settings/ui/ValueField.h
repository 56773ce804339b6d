#pragma once
// One value field of the settings editor: an editable combo box whose list offers
// "Poti 1" ... "Poti 4" when the field may be bound to a transmitter value, and that
// otherwise becomes a plain number field. What cannot be a value is refused as it is typed
// (keys, paste, drop and input methods alike); a text out of range is refused when the field
// is left, and the field goes back to its last value.
#include <QComboBox>

namespace fk {

class ValueField : public QComboBox {
  Q_OBJECT
 public:
  // poti: the "Poti" mark (tag 1). filtered: typing and leaving are checked.
  ValueField(bool poti, bool filtered, QWidget* parent = nullptr);

  bool poti() const { return poti_; }
  // Drops the list and the drop-down of a field without the mark.
  void makePlain();
  bool plain() const { return plain_; }
  // The selected "Poti" entry (0-3), or -1 when the text is a number.
  int selectedPoti() const;
  void showPoti(int index);
  void showNumber(const QString& text);

  // The check made when the field is left: true when it holds a value; otherwise the field
  // goes back to its last value and refused() tells the text it held.
  bool checkValue();

  void showPopup() override;

 signals:
  void refused(const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void fitEditToFrame();
  void keep();

  bool poti_;
  bool filtered_;
  bool plain_ = false;
  // The last value the field held: a "Poti" entry, or else the number's text.
  int keptPoti_ = -1;
  QString keptText_;
};

}  // namespace fk
