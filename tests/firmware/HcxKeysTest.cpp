/*
 * Checks that keys come from the build defaults unless the settings hold valid replacements, and
 * that key text becomes one Windows-1252 byte per character.
 */
#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include "firmware/HcxKeys.h"

using namespace fk;

TEST(HcxKeys, buildDefaultsAreWindows1252OfTheConfiguredLength) {
  const HcxKeys keys = HcxKeys::BuildDefaults();
  EXPECT_EQ(keys.key1.size(), 72);
  EXPECT_EQ(keys.key2.size(), 41);
  // Without the cast, a signed char could never exceed 0x7F.
  EXPECT_TRUE(std::any_of(keys.key1.begin(), keys.key1.end(),
                          [](char c) { return static_cast<std::uint8_t>(c) > 0x7F; }));
}

TEST(HcxKeys, settingsReplaceTheBuildKeysOnlyWithValidKeys) {
  QTemporaryDir dir;
  QSettings store(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
  const HcxKeys defaults = HcxKeys::BuildDefaults();

  EXPECT_EQ(HcxKeys::FromSettings(store).key1, defaults.key1);

  // "€" and "–" are single bytes in Windows-1252.
  const QString key1 = QString::fromUtf8("€–") + QString(70, QLatin1Char('x'));
  // 72 characters become 72 bytes; in UTF-8 the first two would take three bytes each, 76 in all.
  store.setValue(QStringLiteral("Setup/HcxKey1"), key1);
  store.setValue(QStringLiteral("Setup/HcxKey2"), QString(41, QLatin1Char('y')));
  HcxKeys keys = HcxKeys::FromSettings(store);
  EXPECT_EQ(keys.key1, QByteArray("\x80\x96") + QByteArray(70, 'x'));
  EXPECT_EQ(keys.key2, QByteArray(41, 'y'));

  // The three values have 40, 42 and 41 characters, so the last has the right length and fails on
  // its character alone.
  for (const QString& bad : {QString(40, QLatin1Char('y')),  // too short
                             QString::fromUtf8("€") + QString(40, QLatin1Char('y')) + "\n",
                             QString(40, QLatin1Char('y')) + QChar(0x263A)}) {  // not in code page
    store.setValue(QStringLiteral("Setup/HcxKey2"), bad);
    // A valid key2 was stored before, yet a bad value must bring back the default and not that
    // earlier key.
    EXPECT_EQ(HcxKeys::FromSettings(store).key2, defaults.key2);
  }
}
