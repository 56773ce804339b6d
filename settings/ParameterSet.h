#pragma once
// The board's parameter set: 65 bytes, one per field unless noted, in the board's own order.
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>

namespace fk {

struct ParameterSet {
  static constexpr std::size_t kSize = 65;
  static constexpr std::size_t kNameLength = 11;

  // Byte offsets.
  enum Field : std::size_t {
    ChannelNick = 0,
    ChannelRoll = 1,
    ChannelGas = 2,
    ChannelGier = 3,
    ChannelPoti1 = 4,
    ChannelPoti2 = 5,
    ChannelPoti3 = 6,
    ChannelPoti4 = 7,
    GlobalConfig = 8,
    HoeheMinSchub = 9,
    Luftdruck_P = 10,
    MaxHoehe = 11,
    Hoehe_P = 12,
    HoeheGain = 13,
    AccWirkung = 14,
    Stick_P = 15,
    Stick_D = 16,
    Gier_P = 17,
    SchubMin = 18,
    SchubMax = 19,
    ACC_Gyro_Faktor = 20,
    KompassWirkung = 21,
    Gyro_P = 22,
    Gyro_D = 23,
    UnterSpannung = 24,
    NotSchub = 25,
    RxTimeout = 26,
    Ausrichtung = 27,
    I_Faktor = 28,
    UserParam1 = 29,
    UserParam2 = 30,
    UserParam3 = 31,
    UserParam4 = 32,
    ServoNickControl = 33,
    ServoNickComp = 34,
    ServoNickMin = 35,
    ServoNickMax = 36,
    ServoNickRefresh = 37,
    LoopGasLimit = 38,
    LoopThreshold = 39,
    LoopHysteresis = 40,
    NickRollMitkopplung = 41,
    NickRollGegenkopplung = 42,
    TurnOverNick = 43,
    TurnOverRoll = 44,
    Koppel_ACC_Wirkung = 45,
    Driftkomp = 46,
    LoopConfig = 47,
    ServoNickInvert = 48,
    Reserved = 49,  // 49-52: never interpreted, handed back as received
    Name = 53,      // 53-63, then the terminating zero at 64
    NameEnd = 64,
  };
  static constexpr std::size_t kReservedCount = 4;
  // Value bytes 251-254 bind a setting to "Poti 1" ... "Poti 4".
  static constexpr std::uint8_t kPotiBase = 250;
  static constexpr std::uint8_t kMaxPlain = 250;

  std::array<std::uint8_t, kSize> bytes{};

  std::uint8_t& operator[](std::size_t i) { return bytes[i]; }
  std::uint8_t operator[](std::size_t i) const { return bytes[i]; }
  std::uint8_t* data() { return bytes.data(); }
  const std::uint8_t* data() const { return bytes.data(); }
  bool operator==(const ParameterSet&) const = default;

  // Bytes 53 up to the first zero, at most 11, as Windows-1252 text.
  QString name() const;
  // At most 11 characters into 53-63, zero-filled; byte 64 = 0. Characters outside
  // Windows-1252 become '?'.
  void setName(const QString& text);
};

}  // namespace fk
