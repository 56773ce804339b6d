/*
 * Keeps an INI text as a plain list of lines and scans that list afresh on each lookup, so no
 * index has to follow the edits. FromBytes decodes and splits the text, and toBytes joins it
 * again. A lookup goes from findSection to findKey, which stays inside the range sectionEnd gives.
 * Writing uses the same search and then changes or inserts a line, leaving the others alone.
 * OneLine and value() are counterparts: what the one quotes, the other unquotes.
 */
#include "IniFile.h"

#include <QCoreApplication>

#include <algorithm>
#include <limits>

#include "core/Cp1252.h"

namespace fk {
namespace {

// Text after the bracket is ignored, so "[Board] x" gives "Board". A line without "]" is no header
// and stays part of the section above it. "[]" gives an empty name, which still ends the section
// before it.
std::optional<QString> SectionName(const QString& line) {
  const QString t = line.trimmed();
  if (!t.startsWith(QLatin1Char('['))) return std::nullopt;
  const qsizetype close = t.indexOf(QLatin1Char(']'));
  if (close < 0) return std::nullopt;
  return t.mid(1, close - 1).trimmed();
}

bool IsComment(const QString& line) {
  const QString t = line.trimmed();
  return t.startsWith(QLatin1Char(';'));
}

// Key of a "key=value" line, or nothing for blank lines, comments and other text.
std::optional<QString> KeyName(const QString& line) {
  // Without this test ";Gas=5" would count as a key named ";Gas".
  if (IsComment(line)) return std::nullopt;
  const qsizetype eq = line.indexOf(QLatin1Char('='));
  if (eq < 0) return std::nullopt;
  // The first "=" divides the line, so a value may contain more of them.
  return line.left(eq).trimmed();
}

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Line breaks in a value would break the file into lines of their own. Blanks at either
// end and a pair of enclosing quotes would be dropped when read, so such a value is quoted.
QString OneLine(QString text) {
  text.replace(QLatin1Char('\r'), QLatin1Char(' '));
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  // A value that already has quotes gets a second pair, because value() takes one pair off: 'a' is
  // written as "'a'" and read back as 'a'.
  const bool quotedAlready =
      text.size() >= 2 && (text.front() == QLatin1Char('"') || text.front() == QLatin1Char('\'')) &&
      text.back() == text.front();
  if (text != text.trimmed() || quotedAlready) text = QLatin1Char('"') + text + QLatin1Char('"');
  return text;
}

}  // namespace

IniFile IniFile::FromBytes(const QByteArray& bytes) {
  IniFile ini;
  const QString text = cp1252::Decode(bytes, cp1252::Unassigned::AsLatin1);
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) continue;
    ini.lines_ << text.mid(start, i - start);
    // CR LF is one line end; without the skip each such pair would leave an extra empty line.
    if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
    start = i + 1;
  }
  // A last line without a line end is kept. Text that ends with one adds no empty line here.
  if (start < text.size()) ini.lines_ << text.mid(start);
  return ini;
}

UserFileKind IniFile::Kind() {
  return {QCoreApplication::translate("IniFile", "ist keine INI-Datei / is not an INI file"),
          1024 * 1024, &IniFile::LooksLikeIni};
}

bool IniFile::LooksLikeIni(const QByteArray& head) {
  if (!userfile::IsText(head)) return false;
  if (head.trimmed().isEmpty()) return true;  // blank lines only: as good as empty
  const IniFile ini = FromBytes(head);
  // One header anywhere is enough; "key=value" lines without a header are not.
  return std::any_of(ini.lines_.begin(), ini.lines_.end(),
                     [](const QString& line) { return SectionName(line).has_value(); });
}

IniFile IniFile::Load(const QString& path, QString* error, const UserFileKind& kind) {
  FileError problem;
  const std::optional<QByteArray> bytes = userfile::Read(path, kind, &problem);
  if (bytes) return FromBytes(*bytes);
  // The error text is not cleared on success or for a missing file, so a caller that tests it must
  // pass it in empty.
  if (error && problem.problem != FileError::Problem::Missing) *error = problem.text;
  return {};
}

// The first match wins: if a section name occurs twice, the keys under the second header are not
// found.
qsizetype IniFile::findSection(const QString& section) const {
  for (qsizetype i = 0; i < lines_.size(); ++i) {
    const auto name = SectionName(lines_[i]);
    if (name && SameName(*name, section)) return i;
  }
  return -1;
}

// The search starts behind the header, which would otherwise end its own section at once.
qsizetype IniFile::sectionEnd(qsizetype header) const {
  qsizetype i = header + 1;
  while (i < lines_.size() && !SectionName(lines_[i])) ++i;
  return i;
}

qsizetype IniFile::findKey(qsizetype header, const QString& key) const {
  const qsizetype end = sectionEnd(header);
  for (qsizetype i = header + 1; i < end; ++i) {
    const auto name = KeyName(lines_[i]);
    if (name && SameName(*name, key)) return i;
  }
  return -1;
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const {
  const qsizetype header = findSection(section);
  if (header < 0) return std::nullopt;
  const qsizetype at = findKey(header, key);
  if (at < 0) return std::nullopt;
  const QString& line = lines_[at];
  QString v = line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
  // The size test keeps a lone quote character from being taken as both ends of a pair; two quotes
  // give an empty value.
  if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) &&
      v.back() == v.front())
    v = v.mid(1, v.size() - 2);
  return v;
}

QString IniFile::readString(const QString& section, const QString& key,
                            const QString& fallback) const {
  return value(section, key).value_or(fallback);
}

// The sign comes before the base mark: "-0x10" gives -16, while "0x-10" fails at the "-". A sign
// or base mark with no digits behind it gives nothing.
std::optional<int> IniFile::ParseInteger(const QString& text) {
  QString t = text.trimmed();
  bool negative = false;
  if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
    negative = t.front() == QLatin1Char('-');
    t.remove(0, 1);
  }
  int base = 10;
  if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
    base = 16;
    t.remove(0, 2);
  } else if (t.startsWith(QLatin1Char('$'))) {
    base = 16;
    t.remove(0, 1);
  }
  if (t.isEmpty()) return std::nullopt;
  qint64 v = 0;
  for (const QChar c : t) {
    // isDigit() also accepts digits of other scripts, whose code minus '0' would be a wrong
    // number, hence the ASCII limit.
    const int digit =
        c.isDigit() && c.unicode() < 0x80 ? c.unicode() - '0'
        : base == 16 && c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')
            ? c.toLower().unicode() - 'a' + 10
            : -1;
    if (digit < 0) return std::nullopt;
    v = v * base + digit;
    // Checked after each digit so that a long text cannot overflow v. The limit is one above the
    // largest int to let "-2147483648" through; the same number without a sign is refused by the
    // range test after the loop.
    if (v > qint64(std::numeric_limits<int>::max()) + 1) return std::nullopt;
  }
  if (negative) v = -v;
  if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min())
    return std::nullopt;
  return static_cast<int>(v);
}

int IniFile::readInteger(const QString& section, const QString& key, int fallback) const {
  const auto v = value(section, key);
  if (!v) return fallback;
  return ParseInteger(*v).value_or(fallback);
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
  const QString line = key + QLatin1Char('=') + OneLine(value);
  const qsizetype header = findSection(section);
  if (header < 0) {
    // A blank line sets the new section off, unless the text is empty or already ends with one.
    if (!lines_.isEmpty() && !lines_.back().trimmed().isEmpty()) lines_ << QString();
    lines_ << QLatin1Char('[') + section + QLatin1Char(']') << line;
    return;
  }
  // The whole line is replaced, so the key takes the caller's spelling.
  if (const qsizetype at = findKey(header, key); at >= 0) {
    lines_[at] = line;
    return;
  }
  // After the section's last non-blank line, so the blank line before the next one stays.
  qsizetype insertAt = sectionEnd(header);
  while (insertAt > header + 1 && lines_[insertAt - 1].trimmed().isEmpty()) --insertAt;
  // With the header at 0, a key at 1, a blank line at 2 and the next header at 3, the new line
  // goes in at 2. In a section without keys it goes directly under the header.
  lines_.insert(insertAt, line);
}

// Each line gets a line end, also a last one that was read without it.
QByteArray IniFile::toBytes() const {
  QByteArray out;
  for (const QString& line : lines_)
    out += cp1252::Encode(line, cp1252::Unassigned::AsLatin1) + "\r\n";
  return out;
}

bool IniFile::save(const QString& path, QString* error, const UserFileKind& kind) const {
  FileError problem;
  if (userfile::Write(path, toBytes(), kind, &problem)) return true;
  if (error) *error = problem.text;
  return false;
}

}  // namespace fk
