#pragma once
// What the debug window keeps between runs, in section "Debug" of the settings store.
#include <QPoint>
#include <optional>

class QSettings;

namespace fk {

struct DebugSettings {
  int pointCount = 200;            // SEAnzahlPunkte, 10..1000
  int debugInterval = 100;         // REDebugIntervall, 50..10000 step 50
  int displayInterval = 150;       // RERemoteDisplayIntervall, 50..10000 step 50
  bool analog = true;              // RBAnalog
  bool digital = false;            // RBDigital
  int address = 0;                 // SEAdresse, 0..26
  int busDeviceCount = 1;          // SEAnzahlSPS, 1..26
  int activeSeries = 65535;        // bit i: series i visible
  bool timeInSeconds = false;      // the scope's time axis in seconds
  int journalMiB = 256;            // the recording's journal on the disk, 0 (none)..1024
  int journalCount = 5;            // journals kept, 1..100
  std::optional<QPoint> position;  // none until the window was closed once

  // Values out of range (a hand-edited store) are brought back into range.
  static DebugSettings Load(QSettings& store);
  void save(QSettings& store) const;

  // 50..10000, rounded down to a multiple of 50.
  static int ClampInterval(int ms);
};

}  // namespace fk
