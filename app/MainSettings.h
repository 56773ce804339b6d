#pragma once
// What the main window keeps between runs, in section "Setup" of the settings store.
#include <QPoint>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "core/ProgramSettings.h"

namespace fk {

struct MainSettings {
  QString port;                    // ComPort1.Port
  int portListIndex = 0;           // ComComboBox1.Tag
  bool closeComport = false;       // CBCloseComport.Checked
  bool verify = true;              // CBVerify.Checked
  QString bootloaderDir;           // OpenDialog1.InitialDir
  QString firmwareDir;             // OpenDialog2.InitialDir
  std::optional<QPoint> position;  // Left, Top; none until the window was closed once

  // Missing entries take their defaults; defaultPort stands in for a missing port name.
  static MainSettings Load(QSettings& store, const QString& defaultPort);
  void save(QSettings& store) const;
};

}  // namespace fk
