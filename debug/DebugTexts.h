#pragma once
// Texts of the debug window's logic. Each is a function, so that a translation can take them over
// without a change at the callers.
#include <QCoreApplication>
#include <QString>

namespace fk::texts::debug {

// Asked before the motor test starts.
inline QString MotorQuestion() {
  return QCoreApplication::translate(
      "DebugTexts",
      "Propeller entfernt? Die Motoren laufen gleich an.\nPropellers removed? Motors will spin.");
}

}  // namespace fk::texts::debug
