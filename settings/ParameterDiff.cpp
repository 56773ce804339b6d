#include "ParameterDiff.h"

#include "settings/EditorRules.h"
#include "settings/IniFile.h"
#include "settings/ParameterFile.h"

namespace fk {

std::vector<ParameterDifference> ParameterDiff::Compare(const ParameterSet& board,
                                                        const QString& path, QString* error) {
  // Both sides as "Save..." would write them.
  ParameterSet onBoard = board;
  EditorRules::NormalizeAsEditor(onBoard);
  const std::optional<IniFile> file = ParameterFile::Read(path, error);
  if (!file) return {};
  const IniFile& ini = *file;
  ParameterSet inFile = onBoard;
  ParameterFile::ReadKeys(ini, inFile);
  EditorRules::NormalizeAsEditor(inFile);
  // Which of the values are the file's own.
  using InFile = ParameterDifference::InFile;
  const auto held = [&ini](const QString& section, const QString& key, bool number) {
    const auto v = ini.value(section, key);
    if (!v) return InFile::Missing;
    return number && !IniFile::ParseInteger(*v) ? InFile::NotANumber : InFile::Value;
  };

  std::vector<ParameterDifference> out;
  if (onBoard.name() != inFile.name())
    out.push_back({QStringLiteral("Setup/Name"), onBoard.name(), inFile.name(),
                   held(QStringLiteral("Setup"), QStringLiteral("Name"), false)});
  for (const ParameterFile::Row& row : ParameterFile::Rows()) {
    if (onBoard[row.byte] == inFile[row.byte]) continue;
    const QString section = QLatin1String(row.section);
    const QString key = QLatin1String(row.key);
    out.push_back({section + QLatin1Char('/') + key, QString::number(onBoard[row.byte]),
                   QString::number(inFile[row.byte]), held(section, key, true)});
  }
  return out;
}

QString ParameterDiff::Text(const std::vector<ParameterDifference>& differences,
                            const QString& side) {
  if (differences.empty()) return EqualText();
  QString text = QStringLiteral("Feld / key: %1, Datei / file\n").arg(side);
  for (const ParameterDifference& d : differences) {
    text += QStringLiteral("%1: %2, %3").arg(d.key, d.boardValue, d.fileValue);
    if (d.inFile == ParameterDifference::InFile::Missing) text += QLatin1Char(' ') + MissingMark();
    if (d.inFile == ParameterDifference::InFile::NotANumber) text += QLatin1Char(' ') + NotANumberMark();
    text += QLatin1Char('\n');
  }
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

const QString& ParameterDiff::MissingMark() {
  static const QString text = QStringLiteral("(nicht in der Datei / not in file)");
  return text;
}

const QString& ParameterDiff::NotANumberMark() {
  static const QString text = QStringLiteral("(keine Zahl in der Datei / not a number in file)");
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
