#pragma once
// A parameter file carries the name and 48 bytes as the editor shows them. A file written
// from a set read off the board also keeps all 65 bytes as they were read, in a section of
// its own ("Board", key "Bytes", 130 hex digits) that readers who do not know it pass over.
// Those bytes count only while the file's keys are still the ones written with them: a file
// edited since then gives its keys.
#include <QString>

#include "settings/ParameterSet.h"

namespace fk {

class IniFile;

class ExactBytesSection {
 public:
  static QString Section();
  static QString Key();

  static void Write(IniFile& ini, const ParameterSet& exact);

  enum class State {
    Absent,   // an ordinary parameter file
    Usable,   // bytes holds the 65 bytes
    Changed,  // the keys were edited after the bytes were written
    Broken,   // the section is there, its value is not 65 bytes in hex
  };
  struct Found {
    State state = State::Absent;
    ParameterSet bytes{};
  };
  static Found Read(const IniFile& ini);
};

}  // namespace fk
