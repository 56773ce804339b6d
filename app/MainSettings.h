#pragma once
// What the main window keeps between runs, in section "Setup" of the settings store.
#include <QPoint>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace fk {

struct MainSettings {
  QString port;                 // ComPort1.Port
  int portListIndex = 0;        // ComComboBox1.Tag
  bool closeComport = false;    // CBCloseComport.Checked
  bool verify = true;           // CBVerify.Checked
  QString bootloaderDir;        // OpenDialog1.InitialDir
  QString firmwareDir;          // OpenDialog2.InitialDir
  std::optional<QPoint> position;  // Left, Top; none until the window was closed once

  // Missing entries take their defaults; defaultPort stands in for a missing port name.
  static MainSettings Load(QSettings& store, const QString& defaultPort);
  void save(QSettings& store) const;
};

// The per-user store of the program. On Windows it is the registry key
// HKEY_CURRENT_USER\Software\<program file name>.
std::unique_ptr<QSettings> OpenProgramSettings();

// A store file's lock left empty by a program killed while it took the lock would hold up
// the next save for 30 s (the window hangs when it closes); it is removed. OpenProgramSettings
// does this; nothing else may be writing the store at that moment but another start.
void ReleaseTornLock(const QSettings& store);

}  // namespace fk
