#pragma once
// A spin box that only steps: its text cannot be typed into, so its value stays on the
// step grid.
#include <QSpinBox>

namespace fk {

class StepSpinBox : public QSpinBox {
  Q_OBJECT
 public:
  StepSpinBox(int minimum, int maximum, int step, QWidget* parent = nullptr);
};

}  // namespace fk
