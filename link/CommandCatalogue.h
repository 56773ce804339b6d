#pragma once
// Every command character of the board protocol, both directions: who sends it, how many
// payload bytes its consumer uses, and whether it counts as a sign of life (sets the debug
// window's missed-tick count back to 0). Characters compare exactly: 'd' is not 'D'.
#include <cstdint>
#include <optional>
#include <string_view>

namespace fk {

enum class Direction : std::uint8_t { FromBoard, ToBoard };

// When a frame counts as a sign of life: not at all, or before or after its consumer ran.
enum class SignOfLife : std::uint8_t { No, Before, After };

struct CommandInfo {
  char command;
  Direction direction;
  std::uint16_t payload;  // bytes the consumer uses (the frame may carry up to two more)
  SignOfLife signOfLife;
  std::string_view name;
};

namespace cmd {
// Board to program.
inline constexpr char DebugRecord = 'D';
inline constexpr char DisplayLine1 = '0';  // '0'..'3': the display's four lines
inline constexpr char ChannelValues = '4';
inline constexpr char ConnectAck = 'G';
inline constexpr char VersionReply = 'V';
inline constexpr char ParameterSet1 = 'L';  // 'L'..'P': sets 1 to 5
inline constexpr char RunState = 'I';
// Program to board.
inline constexpr char Reset = 'R';
inline constexpr char ConnectRequest = 'g';
inline constexpr char BusPoll = 'k';
inline constexpr char VersionRequest = 'v';
inline constexpr char MotorValues = 't';
inline constexpr char DebugRequest = 'c';
inline constexpr char DisplayRequest = 'h';
inline constexpr char QuietRequest = 'i';
inline constexpr char ParameterRequest = 'q';
inline constexpr char WriteParameterSet1 = 'l';  // 'l'..'p': sets 1 to 5

// line: 0 to 3; set: 1 to 5.
constexpr char DisplayLine(int line) { return static_cast<char>(DisplayLine1 + line); }
constexpr char ParameterSet(int set) { return static_cast<char>(ParameterSet1 + set - 1); }
constexpr char WriteParameterSet(int set) {
  return static_cast<char>(WriteParameterSet1 + set - 1);
}
}  // namespace cmd

// The entry of a command in one direction, or nothing when the catalogue has none.
std::optional<CommandInfo> FindCommand(char command, Direction direction);

}  // namespace fk
