/*
 * Translates between a ParameterSet and the keys of an INI file. One table, Rows(), drives
 * reading, writing and the test whether a file is a parameter file at all, so a row added there
 * takes part in all three. Load is Read followed by ReadKeys; Save checks the target, loads what
 * is there, lays the keys over it and writes the whole back. RecordToWrite picks between the exact
 * bytes a file may keep and a record rebuilt from its keys.
 */
#include "ParameterFile.h"

#include <QCoreApplication>

#include "settings/EditorRules.h"
#include "settings/ExactBytesSection.h"
#include "settings/IniFile.h"
#include "settings/SettingsTexts.h"

namespace fk {
namespace {
using P = ParameterSet;
const QString kSetup = QStringLiteral("Setup");
const QString kName = QStringLiteral("Name");
const QString kCamera = QStringLiteral("Camera");
const QString kInvert = QStringLiteral("ServoNickInvert");
}  // namespace

// Each row ties a section and key to a record byte and to the value ReadKeys takes when the key
// gives no integer. kNumericRows must match the list: too small does not compile, too large leaves
// rows at the end with null section and key. The key is what existing files are read by, so
// renaming one makes their value fall back to the default.
const std::array<ParameterFile::Row, ParameterFile::kNumericRows>& ParameterFile::Rows() {
  // The channel keys do not follow the editor's labels ("Gas" holds byte 0, shown as Nick);
  // files written so far use this pairing, so it stays.
  static const std::array<Row, kNumericRows> rows = {{
      {"Channels", "Gas", P::ChannelNick, 3},
      {"Channels", "Gier", P::ChannelRoll, 4},
      {"Channels", "Nick", P::ChannelGas, 1},
      {"Channels", "Roll", P::ChannelGier, 2},
      {"Channels", "Poti_1", P::ChannelPoti1, 5},
      {"Channels", "Poti_2", P::ChannelPoti2, 6},
      {"Channels", "Poti_3", P::ChannelPoti3, 7},
      {"Channels", "Poti_4", P::ChannelPoti4, 8},
      {"Setup", "GlobalConfig", P::GlobalConfig, 0},
      {"Stick", "Nick_Roll-P", P::Stick_P, 4},
      {"Stick", "Nick_Roll-D", P::Stick_D, 8},
      {"Stick", "Gier-P", P::Gier_P, 16},
      {"Altitude", "Setpoint", P::MaxHoehe, 251},
      {"Altitude", "MinGas", P::HoeheMinSchub, 30},
      {"Altitude", "P", P::Hoehe_P, 10},
      {"Altitude", "Barometric-D", P::Luftdruck_P, 90},
      {"Altitude", "Z-ACC-Effect", P::AccWirkung, 15},
      {"Altitude", "Gain", P::HoeheGain, 2},
      {"Gyro", "P", P::Gyro_P, 120},
      {"Gyro", "I", P::Gyro_D, 150},
      {"Gyro", "ACC_Gyro-Factor", P::ACC_Gyro_Faktor, 26},
      {"Gyro", "ACC_Gyro-Compensation", P::Koppel_ACC_Wirkung, 8},
      {"Gyro", "DriftCompensation", P::Driftkomp, 10},
      {"Gyro", "Main-I", P::I_Faktor, 5},
      {"Others", "MinGas", P::SchubMin, 15},
      {"Others", "MaxGas", P::SchubMax, 250},
      {"Others", "Compass-Effect", P::KompassWirkung, 128},
      {"Others", "UnderVoltage", P::UnterSpannung, 90},
      {"Others", "NotGas", P::NotSchub, 35},
      {"Others", "NotGasTime", P::RxTimeout, 20},
      {"User", "Parameter_1", P::UserParam1, 0},
      {"User", "Parameter_2", P::UserParam2, 0},
      {"User", "Parameter_3", P::UserParam3, 0},
      {"User", "Parameter_4", P::UserParam4, 0},
      {"Camera", "ServoNickControl", P::ServoNickControl, 252},
      {"Camera", "ServoNickCompensation", P::ServoNickComp, 100},
      {"Camera", "ServoNickInvert", P::ServoNickInvert, 0},
      {"Camera", "ServoNickMin", P::ServoNickMin, 0},
      {"Camera", "ServoNickMax", P::ServoNickMax, 250},
      {"Camera", "ServoNickRefreshRate", P::ServoNickRefresh, 50},
      {"Loop", "Config", P::LoopConfig, 0},
      {"Loop", "GasLimit", P::LoopGasLimit, 70},
      {"Loop", "StickThreshold", P::LoopThreshold, 90},
      {"Loop", "LoopHysteresis", P::LoopHysteresis, 60},
      {"Loop", "TurnOverNick", P::TurnOverNick, 100},
      {"Loop", "TurnOverRoll", P::TurnOverRoll, 100},
      {"Coupling", "YawPosFeedback", P::NickRollMitkopplung, 100},
      {"Coupling", "YawNegFeedback", P::NickRollGegenkopplung, 100},
  }};
  return rows;
}

// The size limit is taken from IniFile::Kind() so the two cannot drift apart. Read and each step
// of Save are handed this same kind.
UserFileKind ParameterFile::Kind() {
  return {QCoreApplication::translate("ParameterFile",
                                      "ist keine Parameterdatei / is not a parameter file"),
          IniFile::Kind().maxSize, &IniFile::LooksLikeIni};
}

std::optional<IniFile> ParameterFile::Read(const QString& path, QString* error) {
  FileError problem;
  const std::optional<QByteArray> bytes = userfile::Read(path, Kind(), &problem);
  if (!bytes) {
    if (error) *error = problem.text;
    return std::nullopt;
  }
  IniFile ini = IniFile::FromBytes(*bytes);
  // Presence is enough, the value is not looked at: a file with nothing but "Gyro/P" passes, and
  // ReadKeys fills the other rows with their fallbacks.
  bool known = ini.value(kSetup, kName).has_value();
  for (const Row& row : Rows())
    known = known || ini.value(QLatin1String(row.section), QLatin1String(row.key)).has_value();
  if (!known) {
    if (error)
      *error =
          QCoreApplication::translate("ParameterFile",
                                      "%1 ist keine Parameterdatei, kein bekannter Abschnitt oder "
                                      "Schlüssel / is not a parameter file, no known section or key")
              .arg(path);
    return std::nullopt;
  }
  return ini;
}

bool ParameterFile::Load(const QString& path, ParameterSet& set, QString* error) {
  const std::optional<IniFile> ini = Read(path, error);
  if (!ini) return false;
  // The values go in without NormalizeAsEditor. Code that needs them as the editor would hold them
  // has to call it afterwards, as Compare and RecordToWrite do.
  ReadKeys(*ini, set);
  return true;
}

void ParameterFile::ReadKeys(const IniFile& ini, ParameterSet& set) {
  set.setName(ini.readString(kSetup, kName, texts::settings::UnnamedSetName()));
  for (const Row& row : Rows()) {
    const int v = ini.readInteger(QLatin1String(row.section), QLatin1String(row.key), row.fallback);
    // The flag is tested before the cut to eight bits: 256 gives 1 here, while 256 & 0xFF would
    // give 0. Other rows keep the low eight bits only, so 300 becomes 44 and -1 becomes 255, with
    // no error.
    if (row.byte == P::ServoNickInvert) set[row.byte] = v != 0 ? 1 : 0;
    else set[row.byte] = static_cast<std::uint8_t>(v & 0xFF);
  }
}

void ParameterFile::WriteKeys(IniFile& ini, const ParameterSet& set) {
  ini.writeString(kSetup, kName, set.name());
  for (const Row& row : Rows()) {
    // The same rule for the flag as in ReadKeys: a byte of 5 is written as 1. The keys alone
    // therefore do not bring back each raw byte; that takes the exact section.
    const int v = row.byte == P::ServoNickInvert ? (set[row.byte] != 0 ? 1 : 0) : set[row.byte];
    ini.writeString(QLatin1String(row.section), QLatin1String(row.key), QString::number(v));
  }
}

bool ParameterFile::Save(const QString& path, const ParameterSet& set, QString* error,
                         const ParameterSet* exact) {
  FileError target;
  if (!userfile::CheckTarget(path, Kind(), &target)) {
    if (error) *error = target.text;
    return false;
  }
  // A string of its own, because its being empty is the test for success: error may be null or
  // still hold the text of an earlier call.
  QString readError;
  IniFile ini = IniFile::Load(path, &readError, Kind());
  // Writing over a file we could not read would lose what else it holds.
  if (!readError.isEmpty()) {
    if (error) *error = readError;
    return false;
  }
  // Laid over the loaded file rather than a new one, which is what keeps foreign sections and
  // keys.
  WriteKeys(ini, set);
  // Without exact, a section left by an earlier save is not removed here. Whether its bytes still
  // count is decided when ExactBytesSection::Read looks at the file.
  if (exact) ExactBytesSection::Write(ini, *exact);
  return ini.save(path, error, Kind());
}

ParameterSet ParameterFile::RecordToWrite(const IniFile& ini, const ParameterSet& onBoard,
                                          ExactBytesSection::State* state) {
  const ExactBytesSection::Found found = ExactBytesSection::Read(ini);
  // Set before the choice is made, so the caller learns the state on both ways out.
  if (state) *state = found.state;
  // The kept bytes go back as they are: neither onBoard nor the editor's rules touch them.
  if (found.state == ExactBytesSection::State::Usable) return found.bytes;
  // The bytes the file does not carry keep the board's values.
  ParameterSet record = onBoard;
  // onBoard supplies only the bytes that have no row, such as byte 27. A key of the table missing
  // from the file takes its fallback instead: without "Loop/GasLimit" the record gets 70, whatever
  // the board holds.
  ReadKeys(ini, record);
  EditorRules::NormalizeAsEditor(record);
  return record;
}

}  // namespace fk
