/*
 * Moves the main window's settings between a struct and one group of a QSettings store. Load and
 * save spell the same keys separately, so a key changed in one must change in the other.
 * Unreadable numbers and flags fall back to defaults.
 */
#include "MainSettings.h"

namespace fk {

namespace {

const QString kSection = QStringLiteral("Setup");

// Goes by the text, since an INI store hands values back as strings: " TRUE " and "1" are true,
// "yes" gives the fallback.
bool readBool(const QSettings& store, const QString& key, bool fallback) {
  const QVariant v = store.value(key);
  if (!v.isValid()) return fallback;
  const QString s = v.toString().trimmed().toLower();
  if (s == QLatin1String("true") || s == QLatin1String("1")) return true;
  if (s == QLatin1String("false") || s == QLatin1String("0")) return false;
  return fallback;
}

}  // namespace

MainSettings MainSettings::Load(QSettings& store, const QString& defaultPort) {
  MainSettings s;
  store.beginGroup(kSection);
  s.port = store.value(QStringLiteral("ComPort1.Port"), defaultPort).toString().trimmed();
  // An entry that exists but is blank does not trigger the default of value(), so it is caught
  // here.
  if (s.port.isEmpty()) s.port = defaultPort;
  bool ok = false;
  const int tag = store.value(QStringLiteral("ComComboBox1.Tag"), 0).toInt(&ok);
  s.portListIndex = ok ? tag : 0;
  s.closeComport = readBool(store, QStringLiteral("CBCloseComport.Checked"), false);
  s.verify = readBool(store, QStringLiteral("CBVerify.Checked"), true);
  s.bootloaderDir = store.value(QStringLiteral("OpenDialog1.InitialDir")).toString();
  s.firmwareDir = store.value(QStringLiteral("OpenDialog2.InitialDir")).toString();
  bool okLeft = false, okTop = false;
  const int left = store.value(QStringLiteral("Left")).toInt(&okLeft);
  const int top = store.value(QStringLiteral("Top")).toInt(&okTop);
  // Needs both numbers: a Left of 100 without a Top leaves the position unset.
  if (okLeft && okTop) s.position = QPoint(left, top);
  store.endGroup();
  return s;
}

void MainSettings::save(QSettings& store) const {
  store.beginGroup(kSection);
  store.setValue(QStringLiteral("ComPort1.Port"), port);
  store.setValue(QStringLiteral("ComComboBox1.Tag"), portListIndex);
  store.setValue(QStringLiteral("CBCloseComport.Checked"), closeComport);
  store.setValue(QStringLiteral("CBVerify.Checked"), verify);
  store.setValue(QStringLiteral("OpenDialog1.InitialDir"), bootloaderDir);
  store.setValue(QStringLiteral("OpenDialog2.InitialDir"), firmwareDir);
  // Without a position, an older Left and Top stay in the store.
  if (position) {
    store.setValue(QStringLiteral("Left"), position->x());
    store.setValue(QStringLiteral("Top"), position->y());
  }
  store.endGroup();
  store.sync();
}

}  // namespace fk
