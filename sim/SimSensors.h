#pragma once
// The board on the bench: attitude angles that follow the receiver's sticks and the motor
// test, gyro rates with noise, accelerometer values and a battery that sags under motor
// load. Everything is a function of the clock's time, the motor values and the seed, so a
// run in virtual time gives the same values every time.
#include <array>
#include <cstdint>

namespace fk::sim {

class SimSensors {
 public:
  // Channels of a debug record.
  enum Channel {
    kNick = 0,
    kRoll,
    kGyroNick,
    kGyroRoll,
    kGyroGier,
    kAccNick,
    kAccRoll,
    kAccZ,
    kBattery,
    kStickNick,
    kStickRoll,
    kStickGas,
    kMotorFront,
    kMotorBack,
    kMotorLeft,
    kMotorRight,
    kStickGier,
    kCompass,
    kHeight,
    kTemperature,
  };
  static constexpr int kBatteryFull = 124;  // tenths of a volt, 3 cells

  explicit SimSensors(std::uint32_t seed) : seed_(seed) {}

  // The receiver's first eight channels at t seconds (-128..127): Nick, Roll, Gas, Gier, ...
  static std::array<double, 8> Sticks(double t);

  // Advances the model to t seconds with the motors as given, and fills the 32 channels.
  void sample(double t, const std::array<std::uint8_t, 4>& motors, std::int16_t* channels);
  // The attitude angles of the last sample (tenths of a degree).
  double nick() const { return nick_; }
  double roll() const { return roll_; }

 private:
  // Noise in [-amplitude, amplitude], the same for the same seed, channel and time.
  double noise(int channel, double t, double amplitude) const;

  std::uint32_t seed_;
  bool started_ = false;
  double t_ = 0;
  double nick_ = 0, roll_ = 0, heading_ = 0;
  double load_ = 0;  // the motors' share of full power, as the battery feels it
};

}  // namespace fk::sim
