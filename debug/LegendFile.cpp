#include "LegendFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include "core/Cp1252.h"
#include "core/UserFile.h"

namespace fk {

namespace {
// A legend is a few hundred bytes. Its name is the program's, not picked: any regular file
// of that name is the legend, whatever its lines hold.
UserFileKind LegendKind() {
  return {QCoreApplication::translate("LegendFile", "ist keine Textdatei / is not a text file"),
          1024 * 1024, nullptr};
}
}  // namespace

QString LegendFile::DefaultTitle(int channel) {
  return QStringLiteral("Analog") + QString::number(channel);
}

QString LegendFile::PathIn(const QString& dir) {
  const QDir d(dir);
  const QStringList found =
      d.entryList({QStringLiteral("legend.txt")}, QDir::Files | QDir::CaseSensitive);
  if (!found.isEmpty()) return d.filePath(found.first());
  const QStringList any = d.entryList({QStringLiteral("legend.txt")}, QDir::Files);
  // A new legend gets the name it is written under.
  return d.filePath(any.isEmpty() ? QStringLiteral("Legend.txt") : any.first());
}

QString LegendFile::DefaultPath() { return PathIn(QCoreApplication::applicationDirPath()); }

QString LegendFile::UserPath() {
  return PathIn(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
}

SeriesTitles LegendFile::TitlesFromLines(const QStringList& lines) {
  SeriesTitles titles;
  for (int i = 0; i < kChannelCount; ++i) {
    const QString line = i < lines.size() ? lines[i] : QString();
    titles[static_cast<std::size_t>(i)] = line.isEmpty() ? DefaultTitle(i) : line;
  }
  return titles;
}

SeriesTitles LegendFile::Read(const QString& path) {
  QStringList lines;
  if (const std::optional<QByteArray> all = userfile::Read(path, LegendKind(), nullptr)) {
    const QList<QByteArray> raw = all->split('\n');
    for (qsizetype i = 0; i < raw.size() && i < kChannelCount; ++i) {
      QByteArray l = raw[i];
      if (l.endsWith('\r')) l.chop(1);
      // A NUL shows nothing in a name, and a legend written with one would not count as text
      // when it is to be replaced.
      l.replace('\0', QByteArray());
      lines << DecodeCp1252(l);
    }
  }
  return TitlesFromLines(lines);
}

bool LegendFile::Write(const QString& path, const SeriesTitles& titles, QString* error) {
  QByteArray all;
  for (const QString& t : titles) all += EncodeCp1252(t) + "\r\n";
  FileError problem;
  if (userfile::Write(path, all, LegendKind(), &problem)) return true;
  if (error) *error = problem.reason;
  return false;
}

}  // namespace fk
