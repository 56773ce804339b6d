#pragma once
// A parameter set on disk (".fkp"): an INI file carrying the name and 48 of the record's
// bytes. Byte 27, the reserved bytes 49-52 and the terminator 64 are not in the file.
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "core/UserFile.h"
#include "settings/ExactBytesSection.h"
#include "settings/IniFile.h"
#include "settings/ParameterSet.h"

namespace fk {

class IniFile;

class ParameterFile {
 public:
  struct Row {
    const char* section;
    const char* key;
    std::size_t byte;
    int fallback;  // when the key is missing or not an integer
  };
  static constexpr std::size_t kNumericRows = 48;
  // In the order "Save..." writes them; the name ("Setup"/"Name") comes first.
  static const std::array<Row, kNumericRows>& Rows();

  // An INI file of at most 1 MiB; one to be replaced must hold a section.
  static UserFileKind Kind();

  // The file, or nullopt and why (naming the file) when it cannot be read or carries none
  // of the table's keys: its defaults would pass for a set.
  static std::optional<IniFile> Read(const QString& path, QString* error);
  // Read and ReadKeys: keys that are missing or not integers give the defaults, bytes the
  // file does not carry keep what they held; set stays as it was when the file is refused.
  static bool Load(const QString& path, ParameterSet& set, QString* error = nullptr);
  // Updates the file in place (other sections, keys and comments stay); the file is
  // replaced as a whole, so a failed write leaves the previous one. With exact, the file
  // also holds those 65 bytes as they are (ExactBytesSection). A target that is no regular
  // file, or holds something other than INI sections, is refused.
  static bool Save(const QString& path, const ParameterSet& set, QString* error,
                   const ParameterSet* exact = nullptr);

  // The name and the 48 bytes of the table, as Load reads them and Save writes them.
  static void ReadKeys(const IniFile& ini, ParameterSet& set);
  static void WriteKeys(IniFile& ini, const ParameterSet& set);
  // The set a file writes to a board: its 65 bytes as kept when they still count, or else its
  // keys over onBoard as the editor would build them; state says which.
  static ParameterSet RecordToWrite(const IniFile& ini, const ParameterSet& onBoard,
                                    ExactBytesSection::State* state = nullptr);
};

}  // namespace fk
