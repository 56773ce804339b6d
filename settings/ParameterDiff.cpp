/*
 * Compares parameter sets field by field and words the result for the terminal and the window.
 * Both sides of a comparison first go through EditorRules::NormalizeAsEditor, so raw bytes that
 * the editor would save alike do not count as different. The name comes first, then the fields in
 * the order of ParameterFile::Rows(). Compare, CompareSets and Adjustments build plain lists, and
 * the text functions work from such a list alone, without going back to a file or a set.
 */
#include "ParameterDiff.h"

#include <QCoreApplication>

#include <QStringList>

#include "settings/EditorRules.h"
#include "settings/IniFile.h"
#include "settings/ParameterFile.h"
#include "settings/SettingsTexts.h"

namespace fk {
namespace {
using InFile = ParameterDifference::InFile;

// Which of the file's values are its own.
InFile Held(const IniFile& ini, const QString& section, const QString& key, bool number) {
  // A missing key is settled before the number test, so Missing and NotANumber cannot both apply.
  // The name is asked for with number false, since any text will do for it. A number too large for
  // a byte, such as 300, still counts as Value.
  const auto v = ini.value(section, key);
  if (!v) return InFile::Missing;
  return number && !IniFile::ParseInteger(*v) ? InFile::NotANumber : InFile::Value;
}

QString Mark(InFile inFile) {
  // The leading space belongs to the mark, so callers can append it to a finished line; a plain
  // Value adds nothing.
  if (inFile == InFile::Missing) return QLatin1Char(' ') + texts::settings::DiffMissingMark();
  if (inFile == InFile::NotANumber) return QLatin1Char(' ') + texts::settings::DiffNotANumberMark();
  return {};
}
}  // namespace

std::vector<ParameterDifference> ParameterDiff::Compare(const ParameterSet& board,
                                                        const QString& path, QString* error) {
  // Both sides as "Save..." would write them.
  ParameterSet onBoard = board;
  // Normalized before inFile is copied from it, so bytes without a row in the file's table start
  // out the same on both sides.
  EditorRules::NormalizeAsEditor(onBoard);
  const std::optional<IniFile> file = ParameterFile::Read(path, error);
  // A refused file gives the same empty list as an equal one. Only error tells them apart, so it
  // has to be looked at before the list is shown as "equal".
  if (!file) return {};
  const IniFile& ini = *file;
  ParameterSet inFile = onBoard;
  // Every row is overwritten here, also those the file lacks: without "Gyro/P" the board's value
  // is compared with the fallback 120, not with itself.
  ParameterFile::ReadKeys(ini, inFile);
  EditorRules::NormalizeAsEditor(inFile);

  std::vector<ParameterDifference> out;
  // The name has no row in the table and needs its own comparison. ParameterSet::Name in the byte
  // field is how the text functions recognize it later.
  if (onBoard.name() != inFile.name())
    out.push_back({QStringLiteral("Setup/Name"), onBoard.name(), inFile.name(),
                   Held(ini, QStringLiteral("Setup"), QStringLiteral("Name"), false),
                   ParameterSet::Name});
  for (const ParameterFile::Row& row : ParameterFile::Rows()) {
    // Bytes are compared, not the file's text: a key holding 300 has become 44 by now and is no
    // difference to a board that holds 44. Adjustments is what reports such a change.
    if (onBoard[row.byte] == inFile[row.byte]) continue;
    const QString section = QLatin1String(row.section);
    const QString key = QLatin1String(row.key);
    out.push_back({section + QLatin1Char('/') + key, QString::number(onBoard[row.byte]),
                   QString::number(inFile[row.byte]), Held(ini, section, key, true), row.byte});
  }
  return out;
}

std::vector<ParameterDifference> ParameterDiff::CompareSets(const ParameterSet& first,
                                                            const ParameterSet& second) {
  // Copies, because normalizing changes a set in place and the caller's sets must stay as they
  // are.
  ParameterSet a = first, b = second;
  EditorRules::NormalizeAsEditor(a);
  EditorRules::NormalizeAsEditor(b);
  std::vector<ParameterDifference> out;
  // No file takes part, so the entries carry InFile::Value and get no mark in the texts.
  if (a.name() != b.name())
    out.push_back(
        {QStringLiteral("Setup/Name"), a.name(), b.name(), InFile::Value, ParameterSet::Name});
  for (const ParameterFile::Row& row : ParameterFile::Rows()) {
    if (a[row.byte] == b[row.byte]) continue;
    out.push_back({QLatin1String(row.section) + QLatin1Char('/') + QLatin1String(row.key),
                   QString::number(a[row.byte]), QString::number(b[row.byte]), InFile::Value,
                   row.byte});
  }
  return out;
}

QString ParameterDiff::ChangesText(const std::vector<ParameterDifference>& differences) {
  QString text;
  for (const ParameterDifference& d : differences) {
    // The name is free text: toUInt would turn "Sport" into 0, so it is quoted instead. The other
    // values are decimal strings made from one byte, so the cast back to eight bits loses nothing.
    const bool number = d.byte != ParameterSet::Name;
    const auto shown = [&](const QString& v) {
      return number ? EditorRules::ShownText(d.byte, std::uint8_t(v.toUInt()))
                    : QStringLiteral("\"%1\"").arg(v);
    };
    text += QStringLiteral("%1: %2 \u2192 %3\n")
                .arg(EditorRules::ByteName(d.byte), shown(d.boardValue), shown(d.fileValue));
  }
  return text;
}

QString ParameterDiff::Text(const std::vector<ParameterDifference>& differences,
                            const QString& side) {
  if (differences.empty()) return texts::settings::DiffEqualText();
  QString text =
      QCoreApplication::translate("ParameterDiff", "Feld / key: %1, Datei / file\n").arg(side);
  // Keys and plain numbers as in the file: a 253 stays 253 here, where LabelText shows the
  // editor's wording.
  for (const ParameterDifference& d : differences)
    text += QStringLiteral("%1: %2, %3").arg(d.key, d.boardValue, d.fileValue) + Mark(d.inFile) +
            QLatin1Char('\n');
  return text;
}

QString ParameterDiff::LabelText(const std::vector<ParameterDifference>& differences,
                                 const QString& side) {
  if (differences.empty()) return texts::settings::DiffEqualText();
  QString text;
  for (const ParameterDifference& d : differences) {
    // Value fields as the window shows them: "Poti 3" rather than 253.
    const bool number = d.byte != ParameterSet::Name;
    const auto shown = [&](const QString& v) {
      return number ? EditorRules::ShownText(d.byte, std::uint8_t(v.toUInt())) : v;
    };
    // There is no heading as in Text, so side is repeated in each line.
    text += QCoreApplication::translate("ParameterDiff", "%1: %2 %3, Datei %4")
                .arg(EditorRules::ByteName(d.byte), side, shown(d.boardValue), shown(d.fileValue)) +
            Mark(d.inFile) + QLatin1Char('\n');
  }
  return text;
}

std::vector<LoadAdjustment> ParameterDiff::Adjustments(const IniFile& ini,
                                                       const ParameterSet& loaded) {
  // loaded has to come from ReadKeys on this same ini; otherwise the list would mix in differences
  // that loading did not cause.
  ParameterSet shown = loaded;
  EditorRules::NormalizeAsEditor(shown);
  std::vector<LoadAdjustment> out;
  const QString setup = QStringLiteral("Setup");
  const QString nameKey = QStringLiteral("Name");
  const auto name = ini.value(setup, nameKey);
  if (!name || *name != shown.name())
    out.push_back({ParameterSet::Name, nameKey, name.value_or(QString()), shown.name(),
                   Held(ini, setup, nameKey, false)});
  for (const ParameterFile::Row& row : ParameterFile::Rows()) {
    const QString section = QLatin1String(row.section);
    const QString key = QLatin1String(row.key);
    const auto text = ini.value(section, key);
    const auto number = text ? IniFile::ParseInteger(*text) : std::nullopt;
    // The whole integer is compared, before any cut to a byte: 300 against a shown 44 is reported,
    // 44 against 44 is not. A missing key or a text has no number and is reported even when the
    // default suits.
    if (number && *number == shown[row.byte]) continue;
    out.push_back({row.byte, key, text.value_or(QString()),
                   EditorRules::ShownText(row.byte, shown[row.byte]),
                   Held(ini, section, key, true)});
  }
  return out;
}

QString ParameterDiff::AdjustmentsText(const std::vector<LoadAdjustment>& adjustments) {
  QString changed;
  QStringList missing;
  for (const LoadAdjustment& a : adjustments) {
    const QString name = EditorRules::ByteName(a.byte);
    // Nothing in the file to put in front of an arrow, so only the default is named.
    if (a.inFile == InFile::Missing) {
      missing << name + QLatin1Char(' ') + a.shown;
      continue;
    }
    const QString from =
        a.inFile == InFile::NotANumber ? QStringLiteral("\"%1\"").arg(a.fileValue) : a.fileValue;
    // All four strings go in through one arg() call: from is text out of the file, and a "%4" in
    // it would be replaced by a later call.
    changed += QStringLiteral("%1 (%2): %3 \u2192 %4").arg(name, a.key, from, a.shown) +
               Mark(a.inFile) + QLatin1Char('\n');
  }
  QString text;
  if (!changed.isEmpty())
    text += QCoreApplication::translate("ParameterDiff",
                                        "Aus der Datei angepasst / adjusted from the file:\n") +
            changed;
  // Often many in an older or hand-made file: one paragraph.
  if (!missing.isEmpty()) {
    // The blank line only separates the two parts. With no adjustments at all the text stays
    // empty, without a heading.
    if (!text.isEmpty()) text += QLatin1Char('\n');
    text += QCoreApplication::translate(
                "ParameterDiff",
                "Nicht in der Datei, Vorgabe genommen / not in file, default taken:\n") +
            missing.join(QStringLiteral(", ")) + QLatin1Char('\n');
  }
  return text;
}

}  // namespace fk
