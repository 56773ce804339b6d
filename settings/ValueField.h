#pragma once
// One value field of the settings editor: an editable combo box whose list offers
// "Poti 1" ... "Poti 4" when the field may be bound to a transmitter value, and that
// otherwise becomes a plain number field. Typing is filtered and the text checked when
// the field is left.
#include <QComboBox>

namespace fk {

class ValueField : public QComboBox {
  Q_OBJECT
 public:
  // poti: the "Poti" mark (tag 1). filtered: the input filter and exit check apply.
  ValueField(bool poti, bool filtered, QWidget* parent = nullptr);

  bool poti() const { return poti_; }
  // Drops the list and the drop-down of a field without the mark.
  void makePlain();
  bool plain() const { return plain_; }
  // The selected "Poti" entry (0-3), or -1 when the text is a number.
  int selectedPoti() const;
  void showPoti(int index);
  void showNumber(const QString& text);

  void showPopup() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void fitEditToFrame();

  bool poti_;
  bool filtered_;
  bool plain_ = false;
};

}  // namespace fk
