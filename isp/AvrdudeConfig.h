#pragma once
// The settings of the ISP programmer in "avrdude_programmer.txt", section "avrdude-config".
// The tool only reads this file; the user writes it.
#include <QByteArray>
#include <QString>
#include <optional>

namespace fk {

struct AvrdudeConfig {
  QString programmer = QStringLiteral("ponyser");  // -c
  QString port;                                    // -P
  QString parameter;                               // further options, as written

  static QString FileName();

  // Reads file if it exists; keys it lacks (and a missing file) keep the defaults, with
  // defaultPort as the port. A file that exists but is refused (not a regular file, larger
  // than 1 MiB, unreadable) gives the defaults too, and error says why.
  static AvrdudeConfig Read(const QString& file, const QString& defaultPort,
                            QString* error = nullptr);
  static AvrdudeConfig Parse(const QByteArray& text, const QString& defaultPort);

  // One value as Windows' private-profile functions find it: first section and first key of
  // that name (case-insensitive), blanks around the value dropped, one pair of enclosing
  // quotes removed. nullopt when section or key is missing.
  static std::optional<QString> ProfileString(const QByteArray& text, const QString& section,
                                              const QString& key);
};

}  // namespace fk
