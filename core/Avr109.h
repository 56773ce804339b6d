#pragma once
// The bytes of the board's serial bootloader: the probe that finds it after a reset, then
// the AVR109 commands, their argument bytes and the answers. Named once here for the
// bootloader dialogue and the simulated board alike.
#include <cstdint>
#include <optional>
#include <string_view>

namespace fk::avr109 {

// The probe: Escape then Probe, answered with the identification.
inline constexpr std::uint8_t Escape = 0x1B;  // synchronisation, never answered
inline constexpr std::uint8_t Probe = 0xAA;
inline constexpr std::string_view kIdentification = "FKBL";
inline constexpr std::string_view kForeignIdentification = "AVRSCHX";  // a bootloader not ours

// Commands without argument bytes.
inline constexpr std::uint8_t SoftwareId = 'S';
inline constexpr std::uint8_t SoftwareVersion = 'V';
inline constexpr std::uint8_t HardwareVersion = 'v';
inline constexpr std::uint8_t ProgrammerType = 'p';
inline constexpr std::uint8_t AutoIncrement = 'a';  // asks whether the address advances
inline constexpr std::uint8_t BlockSupport = 'b';   // 'Y' and the buffer size, high byte first
inline constexpr std::uint8_t DeviceCodes = 't';    // the supported device codes, 0x00 last
inline constexpr std::uint8_t Signature = 's';      // three bytes, last byte first
inline constexpr std::uint8_t EnterProgramming = 'P';
inline constexpr std::uint8_t LeaveProgramming = 'L';
inline constexpr std::uint8_t ChipErase = 'e';  // the application section
inline constexpr std::uint8_t WritePage = 'm';
inline constexpr std::uint8_t ReadProgramWord = 'R';  // high byte first
inline constexpr std::uint8_t ReadEepromByte = 'd';
inline constexpr std::uint8_t ReadLowFuse = 'F';
inline constexpr std::uint8_t ReadHighFuse = 'N';
inline constexpr std::uint8_t ReadExtendedFuse = 'Q';
inline constexpr std::uint8_t ReadLockBits = 'r';
inline constexpr std::uint8_t Exit = 'E';  // starts the application
// Commands with argument bytes.
inline constexpr std::uint8_t SetAddress = 'A';          // high, low
inline constexpr std::uint8_t SetExtendedAddress = 'H';  // three bytes, highest first
inline constexpr std::uint8_t BlockLoad = 'B';           // size high, size low, memory; data
inline constexpr std::uint8_t BlockRead = 'g';           // size high, size low, memory
inline constexpr std::uint8_t LoadProgramLow = 'c';
inline constexpr std::uint8_t LoadProgramHigh = 'C';
inline constexpr std::uint8_t WriteEepromByte = 'D';
inline constexpr std::uint8_t WriteLockBits = 'l';
inline constexpr std::uint8_t SelectDevice = 'T';  // the device code
inline constexpr std::uint8_t SetLed = 'x';
inline constexpr std::uint8_t ClearLed = 'y';

// The memory a block command works on.
inline constexpr std::uint8_t MemoryFlash = 'F';
inline constexpr std::uint8_t MemoryEeprom = 'E';

// Answers.
inline constexpr std::uint8_t Ack = '\r';
inline constexpr std::uint8_t Unknown = '?';  // a command or memory the bootloader does not know
inline constexpr std::uint8_t Yes = 'Y';
inline constexpr std::uint8_t SerialProgrammer = 'S';  // answered to ProgrammerType

struct CommandInfo {
  std::uint8_t code;
  std::uint8_t arguments;  // bytes that follow the command byte (a block load's data not counted)
};

// Every command the board's bootloader knows, the probe's two bytes included.
inline constexpr CommandInfo kCommands[] = {
    {.code = Escape, .arguments = 0},
    {.code = Probe, .arguments = 0},
    {.code = SoftwareId, .arguments = 0},
    {.code = SoftwareVersion, .arguments = 0},
    {.code = HardwareVersion, .arguments = 0},
    {.code = ProgrammerType, .arguments = 0},
    {.code = AutoIncrement, .arguments = 0},
    {.code = BlockSupport, .arguments = 0},
    {.code = DeviceCodes, .arguments = 0},
    {.code = Signature, .arguments = 0},
    {.code = EnterProgramming, .arguments = 0},
    {.code = LeaveProgramming, .arguments = 0},
    {.code = ChipErase, .arguments = 0},
    {.code = WritePage, .arguments = 0},
    {.code = ReadProgramWord, .arguments = 0},
    {.code = ReadEepromByte, .arguments = 0},
    {.code = ReadLowFuse, .arguments = 0},
    {.code = ReadHighFuse, .arguments = 0},
    {.code = ReadExtendedFuse, .arguments = 0},
    {.code = ReadLockBits, .arguments = 0},
    {.code = Exit, .arguments = 0},
    {.code = SetAddress, .arguments = 2},
    {.code = SetExtendedAddress, .arguments = 3},
    {.code = BlockLoad, .arguments = 3},
    {.code = BlockRead, .arguments = 3},
    {.code = LoadProgramLow, .arguments = 1},
    {.code = LoadProgramHigh, .arguments = 1},
    {.code = WriteEepromByte, .arguments = 1},
    {.code = WriteLockBits, .arguments = 1},
    {.code = SelectDevice, .arguments = 1},
    {.code = SetLed, .arguments = 1},
    {.code = ClearLed, .arguments = 1},
};

constexpr std::optional<CommandInfo> FindCommand(std::uint8_t code) {
  for (const CommandInfo& info : kCommands)
    if (info.code == code) return info;
  return std::nullopt;
}

namespace detail {
constexpr bool CodesDistinct() {
  for (const CommandInfo& a : kCommands) {
    int seen = 0;
    for (const CommandInfo& b : kCommands) seen += a.code == b.code ? 1 : 0;
    if (seen != 1) return false;
  }
  return true;
}
}  // namespace detail
static_assert(detail::CodesDistinct(), "a command byte is listed twice");

}  // namespace fk::avr109
