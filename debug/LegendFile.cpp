#include "LegendFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include "CodePage1252.h"

namespace fk {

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
  QFile file(path);
  QStringList lines;
  if (file.open(QIODevice::ReadOnly)) {
    const QByteArray all = file.read(1 << 20);  // a legend is a few hundred bytes
    const QList<QByteArray> raw = all.split('\n');
    for (qsizetype i = 0; i < raw.size() && i < kChannelCount; ++i) {
      QByteArray l = raw[i];
      if (l.endsWith('\r')) l.chop(1);
      lines << DecodeCp1252(l);
    }
  }
  return TitlesFromLines(lines);
}

bool LegendFile::Write(const QString& path, const SeriesTitles& titles, QString* error) {
  // Unbuffered: a full disk fails the write itself, where commit() would not see it.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    if (error) *error = file.errorString();
    return false;
  }
  QByteArray all;
  for (const QString& t : titles) all += EncodeCp1252(t) + "\r\n";
  if (file.write(all) != all.size() || !file.commit()) {
    if (error) *error = file.errorString();
    return false;
  }
  return true;
}

}  // namespace fk
