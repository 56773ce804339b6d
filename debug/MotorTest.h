#pragma once
// The four motor sliders and the switch that lets them drive the motors.
#include <array>
#include <cstdint>

namespace fk {

class MotorTest {
 public:
  enum Motor { Front = 0, Back = 1, Left = 2, Right = 3 };  // vorne, hinten, links, rechts

  bool on() const { return on_; }
  // Off puts all four back to 0: the next switch-on starts from standstill.
  void setOn(bool on);

  int motor(int m) const { return motors_[static_cast<std::size_t>(m)]; }
  // Values are clamped to 0..255; while the test is off the positions stay at 0.
  void setMotor(int m, int value);
  // "ALLE": moves all four together.
  void setAll(int value);

  // "t" payload: the four positions while on, else zeros.
  std::array<std::uint8_t, 4> payload() const;

 private:
  bool on_ = false;
  std::array<std::uint8_t, 4> motors_{};
};

}  // namespace fk
