/*
 * Passes range and step to the spin box and locks its editor.
 */
#include "StepSpinBox.h"

#include <QLineEdit>

namespace fk {

StepSpinBox::StepSpinBox(int minimum, int maximum, int step, QWidget* parent) : QSpinBox(parent) {
  setRange(minimum, maximum);
  setSingleStep(step);
  lineEdit()->setReadOnly(true);
}

}  // namespace fk
