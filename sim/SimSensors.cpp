#include "sim/SimSensors.h"

#include <algorithm>
#include <cmath>

namespace fk::sim {
namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kAttitudeLag = 0.25;  // seconds; the frame settles on its stand
constexpr double kBatteryLag = 0.6;
constexpr double kOneG = 512;  // accelerometer counts

std::int16_t Clamp16(double v) {
  return static_cast<std::int16_t>(std::clamp(std::lround(v), -32768L, 32767L));
}

// A step of a first-order lag over dt seconds.
double Follow(double value, double target, double dt, double lag) {
  return target + (value - target) * std::exp(-dt / lag);
}

std::uint32_t Mix(std::uint32_t h) {
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}
}  // namespace

std::array<double, 8> SimSensors::Sticks(double t) {
  // Someone at the transmitter: slow circles with Nick and Roll, Gas up and down.
  return {60 * std::sin(2 * kPi * t / 6),
          60 * std::cos(2 * kPi * t / 6),
          240 * std::fabs(std::fmod(t / 8, 1.0) - 0.5) - 60,
          20 * std::sin(2 * kPi * t / 11),
          -100,
          0,
          50,
          127};
}

double SimSensors::noise(int channel, double t, double amplitude) const {
  const auto us = static_cast<std::uint64_t>(std::llround(t * 1e6));
  const std::uint32_t h = Mix(
      seed_ ^ Mix(std::uint32_t(us) ^ Mix(std::uint32_t(us >> 32) + 0x9E3779B9u * (channel + 1))));
  return amplitude * (double(h) / 4294967295.0 * 2 - 1);
}

void SimSensors::sample(double t, const std::array<std::uint8_t, 4>& motors, std::int16_t* ch) {
  const double dt = started_ ? std::max(0.0, t - t_) : 0.0;
  const double nickBefore = nick_, rollBefore = roll_, headingBefore = heading_;
  const std::array<double, 8> stick = Sticks(t);
  // The sticks' circles tilt the frame by up to 30 degrees; the motor test tilts it toward
  // the slower motor.
  const double nickTarget = 5 * stick[0] + 1.5 * (int(motors[1]) - int(motors[0]));
  const double rollTarget = 5 * stick[1] + 1.5 * (int(motors[3]) - int(motors[2]));
  const double power = (motors[0] + motors[1] + motors[2] + motors[3]) / (4 * 255.0);
  if (started_) {
    nick_ = Follow(nick_, nickTarget, dt, kAttitudeLag);
    roll_ = Follow(roll_, rollTarget, dt, kAttitudeLag);
    load_ = Follow(load_, power, dt, kBatteryLag);
    heading_ = std::fmod(heading_ + dt * stick[3] * 0.5 + 360.0, 360.0);
  } else {
    nick_ = nickTarget, roll_ = rollTarget, load_ = power;
  }
  started_ = true;
  t_ = t;
  const double rate = dt > 0 ? 1 / dt : 0;
  // Vibration grows with the motors.
  const double shake = 4 + 60 * power;
  const double radNick = nick_ / 10 * kPi / 180, radRoll = roll_ / 10 * kPi / 180;
  std::fill(ch, ch + 32, std::int16_t(0));
  ch[kNick] = Clamp16(nick_);
  ch[kRoll] = Clamp16(roll_);
  ch[kGyroNick] = Clamp16((nick_ - nickBefore) * rate * 0.5 + noise(kGyroNick, t, shake));
  ch[kGyroRoll] = Clamp16((roll_ - rollBefore) * rate * 0.5 + noise(kGyroRoll, t, shake));
  const double turn = std::remainder(heading_ - headingBefore, 360.0);
  ch[kGyroGier] = Clamp16(turn * rate * 4 + noise(kGyroGier, t, shake));
  ch[kAccNick] = Clamp16(kOneG * std::sin(radNick) + noise(kAccNick, t, 2 * shake));
  ch[kAccRoll] = Clamp16(kOneG * std::sin(radRoll) + noise(kAccRoll, t, 2 * shake));
  ch[kAccZ] = Clamp16(kOneG * std::cos(radNick) * std::cos(radRoll) + noise(kAccZ, t, 2 * shake));
  // Full 12.4 V, 2.4 V less at full power through the leads and the cells' resistance.
  ch[kBattery] = Clamp16(kBatteryFull - 24 * load_ + noise(kBattery, t, 0.6));
  ch[kStickNick] = Clamp16(stick[0]);
  ch[kStickRoll] = Clamp16(stick[1]);
  ch[kStickGas] = Clamp16(stick[2]);
  for (int i = 0; i < 4; ++i) ch[kMotorFront + i] = motors[std::size_t(i)];
  ch[kStickGier] = Clamp16(stick[3]);
  ch[kCompass] = Clamp16(std::floor(heading_));
  ch[kHeight] = Clamp16(noise(kHeight, t, 3));
  ch[kTemperature] = Clamp16(231 + noise(kTemperature, t, 1));
}

}  // namespace fk::sim
