#pragma once
// The files boardsim leaves behind: memories as Intel HEX or raw bytes, the parameter sets
// as text.
#include <QString>
#include <cstdint>
#include <vector>

#include "sim/SimBoard.h"

namespace fk::sim {

// Intel HEX text of a memory; 16-byte records that are all 0xFF (erased) are left out.
QByteArray ToIntelHex(const std::vector<std::uint8_t>& memory);
// Writes the memory as Intel HEX when the name ends in ".hex", otherwise as raw bytes.
bool WriteMemoryFile(const QString& path, const std::vector<std::uint8_t>& memory, QString* error);
// One line per set: its number and its 65 bytes in hexadecimal; "#" lines are comments.
QByteArray ParameterSetsText(const SimBoard& board);
bool WriteParameterSetsFile(const QString& path, const SimBoard& board, QString* error);
// Reads that text back: sets 1 to 5, each line "N" and 130 hexadecimal digits. Set 0 is the
// board's built-in default and cannot be loaded.
struct NumberedSet {
  int number;
  ParameterSet set;
};
bool ParseParameterSetsText(const QByteArray& text, std::vector<NumberedSet>& sets, QString* error);
bool ReadParameterSetsFile(const QString& path, std::vector<NumberedSet>& sets, QString* error);

}  // namespace fk::sim
