#pragma once
// A set on the board against a parameter file: every field whose value differs, as the file
// would hold it. A field the file lacks, or holds no number for, differs by the default that
// loading the file gives it, and says so.
#include <QString>
#include <vector>

#include "settings/ParameterSet.h"

namespace fk {

struct ParameterDifference {
  enum class InFile { Value, Missing, NotANumber };
  QString key;  // "Section/Key"
  QString boardValue;
  QString fileValue;  // with InFile other than Value: the default loading gives
  InFile inFile = InFile::Value;
};

class ParameterDiff {
 public:
  // The file is loaded over a copy of board, so bytes it does not carry never differ. A file
  // that is refused (see ParameterFile::Read) gives no differences and error says why.
  static std::vector<ParameterDifference> Compare(const ParameterSet& board, const QString& path,
                                                  QString* error = nullptr);
  // A heading naming the two sides, then one line per difference: key, first value, file
  // value, and a mark for a default.
  static QString Text(const std::vector<ParameterDifference>& differences,
                      const QString& side = BoardSide());
  static const QString& BoardSide();
  static const QString& WindowSide();
  static const QString& MenuText();
  static const QString& EqualText();
  static const QString& MissingMark();
  static const QString& NotANumberMark();
};

}  // namespace fk
