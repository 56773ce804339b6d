#pragma once
// The two key strings of .hcx files. Their defaults come with the build (CMake options
// FK_HCX_KEY1, FK_HCX_KEY2); the settings store may replace them. They are never shown,
// printed or logged.
#include <QByteArray>
#include <QString>

class QSettings;

namespace fk {

struct HcxKeys {
  static constexpr int kKey1Length = 72;
  static constexpr int kKey2Length = 41;
  // Entries in the section "Setup" that override the build's keys.
  static constexpr const char* kGroup = "Setup";
  static constexpr const char* kKey1Entry = "HcxKey1";
  static constexpr const char* kKey2Entry = "HcxKey2";

  // Windows-1252 bytes, one per character.
  QByteArray key1;
  QByteArray key2;
  // Set when a stored key was refused and the build's key is used instead: what to tell the
  // person (never the key itself).
  QString notice{};

  static HcxKeys BuildDefaults();
  // A stored key is used when it is 72 (41) printable Windows-1252 characters long; otherwise
  // the build's key applies.
  // store is the program's own (on Windows a registry key, not a default QSettings).
  static HcxKeys FromSettings(QSettings& store);
};

}  // namespace fk
