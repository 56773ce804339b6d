#pragma once
// The grey panel with the board's four display lines and its four keys. Disabled, its keys
// do nothing. With the focus, the arrow keys press the display keys of their direction.
#include <QFrame>
#include <array>

namespace fk {

class ArrowKey;
class DotMatrixLine;

class RemoteDisplayPanel : public QFrame {
  Q_OBJECT
 public:
  explicit RemoteDisplayPanel(QWidget* parent = nullptr);

  DotMatrixLine* line(int n) const { return lines_[std::size_t(n)]; }
  // Key 0 left, 1 right, 2 down, 3 up.
  ArrowKey* key(int n) const { return keys_[std::size_t(n)]; }
  // The display key an arrow key presses, or -1.
  static int KeyOf(int qtKey);

 signals:
  void keyDown(int key);
  void keyUp(int key);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void release(int n, bool tell);

  std::array<DotMatrixLine*, 4> lines_{};
  std::array<bool, 4> held_{};  // by its arrow key
  std::array<ArrowKey*, 4> keys_{};
};

}  // namespace fk
