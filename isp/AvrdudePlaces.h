#pragma once
// Where avrdude and its configuration file are looked for.
#include <QString>
#include <QStringList>

namespace fk {

struct AvrdudePlaces {
  QString programDir;      // the folder of the running program: looked at first
  QString userConfigDir;   // the configuration file, when the program folder has none
  QStringList searchPath;  // avrdude, when the program folder has none (PATH)

  // This program's folder, its per-user configuration folder and the folders of PATH.
  static AvrdudePlaces ForThisProgram();
  // "avrdude.exe" on Windows, "avrdude" elsewhere.
  static QString ProgramName();

  // Full path of avrdude, or empty when none is found.
  QString findProgram() const;
  // Full path of "avrdude_programmer.txt", or empty when there is none.
  QString findConfig() const;
  // The places findProgram() looks at, for telling the user.
  QStringList programCandidates() const;

  // avrdude wants a device path where the port list has bare names ("ttyUSB0").
  static QString PortPath(const QString& portName);
};

}  // namespace fk
