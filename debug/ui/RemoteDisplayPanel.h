#pragma once
// The grey panel with the board's four display lines and its four keys. Disabled, its keys
// do nothing.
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

 signals:
  void keyDown(int key);
  void keyUp(int key);

 private:
  std::array<DotMatrixLine*, 4> lines_{};
  std::array<ArrowKey*, 4> keys_{};
};

}  // namespace fk
