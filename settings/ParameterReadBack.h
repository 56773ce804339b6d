#pragma once
// A written parameter set read back from the board and compared byte by byte: the one check
// behind the settings window's "Write" and --write-params.
#include <QString>
#include <cstdint>
#include <vector>

#include "settings/ParameterSet.h"

namespace fk {

class ParameterTransfer;

struct ReadBackDifference {
  std::size_t byte;
  std::uint8_t written;
  std::uint8_t read;
};

class ParameterReadBack {
 public:
  enum class Outcome { Same, Differs, NoReply };
  struct Result {
    Outcome outcome = Outcome::NoReply;
    std::vector<ReadBackDifference> differences;
    ParameterSet back;  // what the board holds, with Same or Differs
  };
  // Asks for set number (up to attempts times, none over a lost port) and compares all 65
  // bytes with written. The transfer's working record then holds what was read.
  static Result Check(ParameterTransfer& transfer, int number, const ParameterSet& written,
                      int attempts = 1);
  static std::vector<ReadBackDifference> Compare(const ParameterSet& written,
                                                 const ParameterSet& back);

  // "Parametersatz N geschrieben und verglichen: OK"
  static QString SameText(int number);
  // "FEHLER: Parametersatz N weicht ab / read-back differs"
  static QString DiffersText(int number);
  // "Stick / Nick/Roll P-Anteil: geschrieben / written 14, gelesen / read 20"; with
  // byteIndex "Byte 15 (Stick / Nick/Roll P-Anteil): ...". A byte the window does not show is
  // "Byte 64: ..." either way.
  static QString Line(const ReadBackDifference& d, bool byteIndex = false);
};

}  // namespace fk
