#pragma once
// Channel names, one line per channel, kept beside the program.
#include <QString>
#include <QStringList>
#include <array>

namespace fk {

inline constexpr int kChannelCount = 32;
using SeriesTitles = std::array<QString, kChannelCount>;

class LegendFile {
 public:
  // "Analog7" for channel 7.
  static QString DefaultTitle(int channel);

  // The legend in dir. File names are matched without regard to case, so an existing
  // "Legend.txt" is the same file as "legend.txt" here as on Windows. Without either, a
  // new file is named "Legend.txt".
  static QString PathIn(const QString& dir);
  // PathIn(the program's folder).
  static QString DefaultPath();
  // PathIn(the per-user configuration folder): the legend of an installed program whose
  // folder cannot be written.
  static QString UserPath();

  // Line i names channel i; a missing or empty line gives the default title. A missing or
  // unreadable file gives all default titles.
  static SeriesTitles Read(const QString& path);
  static SeriesTitles TitlesFromLines(const QStringList& lines);

  // Replaces the file atomically; false with the reason when it cannot be written.
  static bool Write(const QString& path, const SeriesTitles& titles, QString* error = nullptr);
};

}  // namespace fk
