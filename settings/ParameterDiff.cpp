#include "ParameterDiff.h"

#include "settings/EditorRules.h"
#include "settings/ParameterFile.h"

namespace fk {

std::vector<ParameterDifference> ParameterDiff::Compare(const ParameterSet& board,
                                                        const QString& path, QString* error) {
  // Both sides as "Save..." would write them.
  ParameterSet onBoard = board;
  EditorRules::NormalizeAsEditor(onBoard);
  ParameterSet inFile = onBoard;
  if (!ParameterFile::Load(path, inFile, error)) return {};
  EditorRules::NormalizeAsEditor(inFile);

  std::vector<ParameterDifference> out;
  if (onBoard.name() != inFile.name())
    out.push_back({QStringLiteral("Setup/Name"), onBoard.name(), inFile.name()});
  for (const ParameterFile::Row& row : ParameterFile::Rows()) {
    if (onBoard[row.byte] == inFile[row.byte]) continue;
    out.push_back({QStringLiteral("%1/%2").arg(QLatin1String(row.section), QLatin1String(row.key)),
                   QString::number(onBoard[row.byte]), QString::number(inFile[row.byte])});
  }
  return out;
}

QString ParameterDiff::Text(const std::vector<ParameterDifference>& differences,
                            const QString& side) {
  if (differences.empty()) return EqualText();
  QString text = QStringLiteral("Feld / key: %1, Datei / file\n").arg(side);
  for (const ParameterDifference& d : differences)
    text += QStringLiteral("%1: %2, %3\n").arg(d.key, d.boardValue, d.fileValue);
  return text;
}

const QString& ParameterDiff::BoardSide() {
  static const QString text = QStringLiteral("Steuer-Kern / board");
  return text;
}

const QString& ParameterDiff::WindowSide() {
  static const QString text = QStringLiteral("Fenster / window");
  return text;
}

const QString& ParameterDiff::MenuText() {
  static const QString text = QStringLiteral("Mit Datei vergleichen...");
  return text;
}

const QString& ParameterDiff::EqualText() {
  static const QString text = QStringLiteral("Keine Unterschiede / no differences\n");
  return text;
}

}  // namespace fk
