#pragma once
// A set against a parameter file: every field whose value differs, as the file would hold it.
// A field the file lacks, or holds no number for, differs by the default that loading the
// file gives it, and says so. Also what loading a file changes on the way into the window.
#include <QString>
#include <vector>

#include "settings/ParameterSet.h"
#include "settings/SettingsTexts.h"

namespace fk {

class IniFile;

struct ParameterDifference {
  enum class InFile { Value, Missing, NotANumber };
  QString key;  // "Section/Key"
  QString boardValue;
  QString fileValue;  // with InFile other than Value: the default loading gives
  InFile inFile = InFile::Value;
  std::size_t byte = 0;  // the record byte; ParameterSet::Name for the name
};

// A value of a loaded file that the window does not show as the file holds it: out of range,
// no number, or missing (the default then).
struct LoadAdjustment {
  std::size_t byte;
  QString key;        // the file's key, without its section
  QString fileValue;  // as the file holds it; empty when missing
  QString shown;      // as the window shows it
  ParameterDifference::InFile inFile;
};

class ParameterDiff {
 public:
  // The file is loaded over a copy of board, so bytes it does not carry never differ. A file
  // that is refused (see ParameterFile::Read) gives no differences and error says why.
  static std::vector<ParameterDifference> Compare(const ParameterSet& board, const QString& path,
                                                  QString* error = nullptr);
  // Two sets as "Save..." would write them: each field whose value changed from first to
  // second, with first's value as boardValue and second's as fileValue.
  static std::vector<ParameterDifference> CompareSets(const ParameterSet& first,
                                                      const ParameterSet& second);
  // "Stick / Nick/Roll P-Anteil: 35 → 14", by page and label, one line each.
  static QString ChangesText(const std::vector<ParameterDifference>& differences);
  // A heading naming the two sides, then one line per difference: key, first value, file
  // value, and a mark for a default.
  static QString Text(const std::vector<ParameterDifference>& differences,
                      const QString& side = texts::settings::DiffBoardSide());
  // The same for the window: one line per difference by page and label,
  // "Stick / Nick/Roll P-Anteil: Board 14, Datei 20".
  static QString LabelText(const std::vector<ParameterDifference>& differences, const QString& side);

  // What ReadKeys took from ini into loaded, against what the window then shows.
  static std::vector<LoadAdjustment> Adjustments(const IniFile& ini, const ParameterSet& loaded);
  // "Sonstiges / Max. Gas (MaxGas): 300 → 44", one line each, under a heading; then the
  // missing keys in one paragraph, each with the default the window shows.
  static QString AdjustmentsText(const std::vector<LoadAdjustment>& adjustments);
};

}  // namespace fk
