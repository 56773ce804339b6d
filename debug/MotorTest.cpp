/*
 * Holds four motor values that can leave zero only while the test is switched on.
 */
#include "MotorTest.h"

#include <algorithm>

namespace fk {

void MotorTest::setOn(bool on) {
  on_ = on;
  if (!on) motors_.fill(0);
}

void MotorTest::setMotor(int m, int value) {
  if (!on_ || m < 0 || m > 3) return;
  // Clamped before narrowing: 300 becomes 255, where the cast alone would wrap it to 44.
  motors_[static_cast<std::size_t>(m)] = static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

void MotorTest::setAll(int value) {
  for (int m = 0; m < 4; ++m) setMotor(m, value);
}

std::array<std::uint8_t, 4> MotorTest::payload() const {
  if (!on_) return {0, 0, 0, 0};
  return motors_;
}

}  // namespace fk
