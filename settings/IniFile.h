#pragma once
// A small INI editor with the habits of the Windows profile functions: section and key
// names match without regard to case, a written key replaces its line in place or is
// appended to its section, a new section goes to the end, and every other line (unknown
// sections and keys, comments, blank lines) stays as it was. Text is Windows-1252 (the five
// unassigned codes go back as they came); any line end is read, CRLF is written.
#include <QString>
#include <QStringList>
#include <optional>

#include "core/UserFile.h"

namespace fk {

class IniFile {
 public:
  IniFile() = default;
  // INI text of at most 1 MiB; a file to be replaced must hold a section.
  static UserFileKind Kind();
  static bool LooksLikeIni(const QByteArray& head);

  // A missing file reads as empty; error (if given) is set only when an existing file
  // could not be read (a folder, a device, too large ...).
  static IniFile Load(const QString& path, QString* error = nullptr,
                      const UserFileKind& kind = Kind());
  static IniFile FromBytes(const QByteArray& bytes);

  // The value with surrounding blanks (and one pair of enclosing quotes) removed.
  std::optional<QString> value(const QString& section, const QString& key) const;
  QString readString(const QString& section, const QString& key, const QString& fallback) const;
  // Decimal or hexadecimal ("0x10", "$10") with an optional sign; anything else, or a
  // number outside 32 bits, gives the fallback.
  int readInteger(const QString& section, const QString& key, int fallback) const;
  static std::optional<int> ParseInteger(const QString& text);

  // Line breaks become blanks; a value that reading would trim or unquote is written in quotes.
  void writeString(const QString& section, const QString& key, const QString& value);

  QByteArray toBytes() const;
  // Replaces the file as a whole: a failed write leaves the previous file untouched. A
  // target that is not a regular file, or not of kind, is refused.
  bool save(const QString& path, QString* error, const UserFileKind& kind = Kind()) const;

 private:
  // Index of the section's header line, or -1.
  qsizetype findSection(const QString& section) const;
  // End of the section that starts at header: the next header or the end of the file.
  qsizetype sectionEnd(qsizetype header) const;
  qsizetype findKey(qsizetype header, const QString& key) const;

  QStringList lines_;
};

}  // namespace fk
