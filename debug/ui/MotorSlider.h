#pragma once
// A motor slider, 0 to 255: jumps to a clicked position, shows a hand cursor.
#include <QSlider>

namespace fk {

class MotorSlider : public QSlider {
  Q_OBJECT
 public:
  MotorSlider(const QColor& color, QWidget* parent = nullptr);
};

}  // namespace fk
