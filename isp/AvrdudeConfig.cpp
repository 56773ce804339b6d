/*
 * Reads the programmer settings from INI-like text. Read fetches the file, Parse starts from the
 * defaults and overrides each setting that ProfileString finds. Every lookup decodes and scans the
 * text anew, so no state is kept between keys.
 */
#include "isp/AvrdudeConfig.h"

#include <QCoreApplication>
#include <QStringDecoder>

#include "core/Cp1252.h"
#include "core/UserFile.h"

namespace fk {

namespace {

const QString kSection = QStringLiteral("avrdude-config");

// Written with Notepad on Windows: UTF-8 (perhaps with a byte-order mark) or Windows-1252.
QString DecodeText(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString text = utf8(bytes);
  // Bytes that are not valid UTF-8 mark the text as Windows-1252, so the whole of it is decoded
  // again.
  if (!utf8.hasError()) return text;
  return cp1252::Decode(bytes, cp1252::Unassigned::Replacement);
}

QString Unquoted(QString value) {
  value = value.trimmed();
  // Two characters at least, so a lone quote is not taken for a pair.
  if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
      value.back() == value.front())
    value = value.mid(1, value.size() - 2);
  return value;
}

}  // namespace

QString AvrdudeConfig::FileName() { return QStringLiteral("avrdude_programmer.txt"); }

std::optional<QString> AvrdudeConfig::ProfileString(const QByteArray& text, const QString& section,
                                                    const QString& key) {
  bool inSection = false;
  bool seenSection = false;
  for (QStringView line : QStringTokenizer(DecodeText(text), u'\n')) {
    // Also drops the CR of a CR LF line end.
    line = line.trimmed();
    if (line.startsWith(u'[')) {
      const qsizetype close = line.indexOf(u']');
      // For "[ab]" close is 3 and mid(1, 2) gives "ab"; without ']' the rest of the line is the
      // name.
      const QStringView name = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
      // Only the first section of a name counts.
      if (inSection) return std::nullopt;
      inSection = !seenSection && name.compare(section, Qt::CaseInsensitive) == 0;
      seenSection = seenSection || inSection;
      continue;
    }
    if (!inSection) continue;
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0) continue;
    if (line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
      return Unquoted(line.mid(eq + 1).toString());
  }
  return std::nullopt;
}

AvrdudeConfig AvrdudeConfig::Parse(const QByteArray& text, const QString& defaultPort) {
  AvrdudeConfig c;
  c.port = defaultPort;
  if (auto v = ProfileString(text, kSection, QStringLiteral("Programmer"))) c.programmer = *v;
  // An empty value still counts as found: "Port=" replaces the default port with an empty string.
  if (auto v = ProfileString(text, kSection, QStringLiteral("Port"))) c.port = *v;
  if (auto v = ProfileString(text, kSection, QStringLiteral("Parameter"))) c.parameter = *v;
  return c;
}

AvrdudeConfig AvrdudeConfig::Read(const QString& file, const QString& defaultPort, QString* error) {
  if (file.isEmpty()) return Parse({}, defaultPort);
  const UserFileKind kind{QCoreApplication::translate(
                              "AvrdudeConfig", "ist keine Konfiguration / is not a configuration"),
                          1024 * 1024, &userfile::IsText};
  FileError problem;
  const std::optional<QByteArray> text = userfile::Read(file, kind, &problem);
  // A missing file is normal and stays silent; error is left untouched then, so the caller must
  // pass it in empty.
  if (!text && error && problem.problem != FileError::Problem::Missing) *error = problem.text;
  return Parse(text.value_or(QByteArray()), defaultPort);
}

}  // namespace fk
