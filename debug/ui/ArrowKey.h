#pragma once
// A square key that shows an arrow; reports the mouse button going down on it and coming
// up again, wherever the mouse is by then.
#include <QAbstractButton>

namespace fk {

class ArrowKey : public QAbstractButton {
  Q_OBJECT
 public:
  enum class Direction { Left, Right, Down, Up };

  ArrowKey(Direction direction, int tag, QWidget* parent = nullptr);

  Direction direction() const { return direction_; }
  QSize sizeHint() const override { return {30, 30}; }

 signals:
  void keyDown(int tag);
  void keyUp(int tag);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  Direction direction_;
  int tag_;
  bool held_ = false;
};

}  // namespace fk
