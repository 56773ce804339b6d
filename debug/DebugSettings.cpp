/*
 * Moves the debug window's fields between the struct and one group of a QSettings store. Load
 * starts from the struct's defaults, so an absent key leaves its default, and it clamps counts,
 * intervals and the address; save writes fields unchecked. Both must spell each key alike, or that
 * value is lost between runs.
 */
#include "DebugSettings.h"

#include <QSettings>
#include <algorithm>

namespace fk {
namespace {
const QString kGroup = QStringLiteral("Debug");

// Text that is no number gives the fallback; a number outside lo..hi gives the nearer bound.
int ReadInt(QSettings& s, const char* key, int fallback, int lo, int hi) {
  bool ok = false;
  const int v = s.value(QLatin1String(key), fallback).toInt(&ok);
  return std::clamp(ok ? v : fallback, lo, hi);
}
}  // namespace

// Integer division drops the remainder: 149 / 50 * 50 is 100. Clamping first keeps 30 from
// becoming 0.
int DebugSettings::ClampInterval(int ms) { return std::clamp(ms, 50, 10000) / 50 * 50; }

DebugSettings DebugSettings::Load(QSettings& s) {
  DebugSettings d;
  s.beginGroup(kGroup);
  d.pointCount = ReadInt(s, "SEAnzahlPunkte.Value", d.pointCount, 10, 1000);
  d.debugInterval = ClampInterval(ReadInt(s, "REDebugIntervall.Value", d.debugInterval, 50, 10000));
  d.displayInterval =
      ClampInterval(ReadInt(s, "RERemoteDisplayIntervall.Value", d.displayInterval, 50, 10000));
  d.analog = s.value(QStringLiteral("RBAnalog.Checked"), d.analog).toBool();
  d.digital = s.value(QStringLiteral("RBDigital.Checked"), d.digital).toBool();
  d.address = ReadInt(s, "SEAdresse.Value", d.address, 0, 26);
  d.busDeviceCount = ReadInt(s, "SEAnzahlSPS.Value", d.busDeviceCount, 1, 26);
  bool ok = false;
  // Read as 64 bits because a mask with bit 31 set may be stored as 4294967295, which toInt would
  // reject; the casts turn it into -1, the same 32 bits.
  const qlonglong mask = s.value(QStringLiteral("ActiveSeries"), d.activeSeries).toLongLong(&ok);
  if (ok) d.activeSeries = static_cast<int>(static_cast<quint32>(mask));
  d.timeInSeconds = s.value(QStringLiteral("ZeitachseSekunden"), d.timeInSeconds).toBool();
  d.journalMiB = ReadInt(s, "JournalMiB", d.journalMiB, 0, 1024);
  d.journalCount = ReadInt(s, "JournalCount", d.journalCount, 1, 100);
  // One coordinate alone leaves the position empty.
  if (s.contains(QStringLiteral("Left")) && s.contains(QStringLiteral("Top")))
    d.position =
        QPoint(s.value(QStringLiteral("Left")).toInt(), s.value(QStringLiteral("Top")).toInt());
  s.endGroup();
  return d;
}

void DebugSettings::save(QSettings& s) const {
  s.beginGroup(kGroup);
  s.setValue(QStringLiteral("SEAnzahlPunkte.Value"), pointCount);
  s.setValue(QStringLiteral("REDebugIntervall.Value"), debugInterval);
  s.setValue(QStringLiteral("RERemoteDisplayIntervall.Value"), displayInterval);
  s.setValue(QStringLiteral("RBAnalog.Checked"), analog);
  s.setValue(QStringLiteral("RBDigital.Checked"), digital);
  s.setValue(QStringLiteral("SEAdresse.Value"), address);
  s.setValue(QStringLiteral("SEAnzahlSPS.Value"), busDeviceCount);
  s.setValue(QStringLiteral("ActiveSeries"), activeSeries);
  s.setValue(QStringLiteral("ZeitachseSekunden"), timeInSeconds);
  s.setValue(QStringLiteral("JournalMiB"), journalMiB);
  s.setValue(QStringLiteral("JournalCount"), journalCount);
  // Without a position, coordinates already stored stay untouched.
  if (position) {
    s.setValue(QStringLiteral("Left"), position->x());
    s.setValue(QStringLiteral("Top"), position->y());
  }
  s.endGroup();
}

}  // namespace fk
