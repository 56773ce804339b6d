#pragma once
// A looping direction: an arrow filled red while active and a silver outline while not; a
// click (or Space) turns it over.
#include <QAbstractButton>

namespace fk {

class LoopArrow : public QAbstractButton {
  Q_OBJECT
 public:
  enum class Direction { Up, Down, Left, Right };
  LoopArrow(Direction direction, const QString& caption, QWidget* parent = nullptr);

  bool active() const { return isChecked(); }
  void setActive(bool on) { setChecked(on); }
  QColor color() const;
  QSize sizeHint() const override { return {56, 56}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Direction direction_;
};

}  // namespace fk
