// A set against a parameter file, as "--diff-params" and the window's comparison tell it.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "settings/IniFile.h"
#include "settings/ParameterDiff.h"
#include "settings/ParameterFile.h"
#include "settings/ParameterReadBack.h"
#include "settings/SettingsTexts.h"
#include "SettingsRig.h"

using namespace fk;

namespace {

// A missing or unreadable value is compared as its table default, and the mark tells it from a
// value the file really holds. So Gyro/P shows 120, while the 99 of Nick_Roll-P carries no mark.
TEST(ParameterDiff, aValueTheFileLacksOrHoldsNoNumberForIsMarkedAsTheDefault) {
  QTemporaryDir dir;
  const QString file = dir.filePath("p.fkp");
  const ParameterSet board = test::Distinct("Satz");
  ASSERT_TRUE(ParameterFile::Save(file, board, nullptr));
  // The lambda edits the saved bytes before they are parsed. The replaced text must match what
  // Save writes for this set, such as "Gier-P=37" with CRLF; otherwise nothing is removed and the
  // key counts as present.
  IniFile ini = IniFile::FromBytes([&] {
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    // Without the name and "Gier-P"; "Gyro/P" no number; "Nick_Roll-P" the file's own.
    return f.readAll().replace("Name=Satz\r\n", "").replace("Gier-P=37\r\n", "");
  }());
  ini.writeString("Gyro", "P", "viel");
  ini.writeString("Stick", "Nick_Roll-P", "99");
  ASSERT_TRUE(ini.save(file, nullptr));

  const auto differences = ParameterDiff::Compare(board, file);
  // Differences come in the order of the file's sections, not in the order of the edits above.
  EXPECT_EQ(ParameterDiff::Text(differences),
            QStringLiteral("Feld / key: Steuer-Kern / board, Datei / file\n"
                           "Setup/Name: Satz, <unbenannt> (nicht in der Datei / not in file)\n"
                           "Stick/Nick_Roll-P: 35, 99\n"
                           "Stick/Gier-P: 37, 16 (nicht in der Datei / not in file)\n"
                           "Gyro/P: 42, 120 (keine Zahl in der Datei / not a number in file)\n"));
}

TEST(ParameterDiff, theWindowNamesPageAndLabelAndShowsPotiEntriesByName) {
  QTemporaryDir dir;
  const QString file = dir.filePath("p.fkp");
  ParameterSet board = test::Distinct("Satz");
  ASSERT_TRUE(ParameterFile::Save(file, board, nullptr));
  // Changed after the save, so the file keeps the old values and exactly these three fields
  // differ. 253 in a field that accepts potis is shown as "Poti 3".
  board[ParameterSet::Gyro_P] = 253;
  board[ParameterSet::ChannelGas] = 7;
  board.setName(QStringLiteral("Anders"));
  EXPECT_EQ(ParameterDiff::LabelText(ParameterDiff::Compare(board, file),
                                     texts::settings::DiffBoardWord()),
            QStringLiteral("Configuration / Name: Board Anders, Datei Satz\n"
                           "Channels / GAS: Board 7, Datei 6\n"
                           "Gyro / Gyro P-Anteil: Board Poti 3, Datei 42\n"));
}

struct AdjustCase {
  const char* name;
  const char* section;
  const char* key;
  const char* value;
  const char* line;  // empty: taken as it is
};

class LoadAdjustments : public testing::TestWithParam<AdjustCase> {};

// Writes one raw value into a saved file, reads the set from it and lists what changed on the way.
// Adjustments needs both the INI and the set: once 300 has become 44, the set no longer tells what
// the file held.
TEST_P(LoadAdjustments, listWhatTheWindowDoesNotShowAsTheFileHoldsIt) {
  const AdjustCase& c = GetParam();
  QTemporaryDir dir;
  const QString file = dir.filePath("p.fkp");
  ASSERT_TRUE(ParameterFile::Save(file, test::Distinct("Satz"), nullptr));
  IniFile ini = IniFile::Load(file);
  ini.writeString(QLatin1String(c.section), QLatin1String(c.key), QString::fromUtf8(c.value));
  ParameterSet loaded;
  ParameterFile::ReadKeys(ini, loaded);
  const auto adjustments = ParameterDiff::Adjustments(ini, loaded);
  // With nothing adjusted the heading is left out too, and the text is empty.
  const QString expected =
      *c.line ? QStringLiteral("Aus der Datei angepasst / adjusted from the file:\n") +
                    QString::fromUtf8(c.line) + QLatin1Char('\n')
              : QString();
  EXPECT_EQ(ParameterDiff::AdjustmentsText(adjustments), expected);
}

// How the results come about: 300 keeps its low byte, 300 - 256 = 44; -1 has the low byte 255 and
// is listed as 250; 245 is 0xF5, of which the low four bits leave 5; a flag of 5 becomes 1; a name
// is cut after 11 characters. Hex 0x10 is not listed, as 16 is the same number written
// differently.
INSTANTIATE_TEST_SUITE_P(
    Values, LoadAdjustments,
    testing::Values(
        AdjustCase{"inRange", "Others", "MaxGas", "250", ""},
        AdjustCase{"hexTakenAsItIs", "Loop", "GasLimit", "0x10", ""},
        AdjustCase{"potiInAPotiField", "Gyro", "P", "254", ""},
        AdjustCase{"lowByte", "Others", "MaxGas", "300", "Sonstiges / Max. Gas (MaxGas): 300 → 44"},
        AdjustCase{"minusOne", "Others", "MinGas", "-1", "Sonstiges / Min. Gas (MinGas): -1 → 250"},
        AdjustCase{"potiInAPlainField", "Stick", "Nick_Roll-P", "251",
                   "Stick / Nick/Roll P-Anteil (Nick_Roll-P): 251 → 127"},
        AdjustCase{"channelZero", "Channels", "Roll", "0", "Channels / GIER (Roll): 0 → 1"},
        AdjustCase{"loopHighBits", "Loop", "Config", "245",
                   "Looping / loop, while stick ... (Config): 245 → 5"},
        AdjustCase{"flag", "Camera", "ServoNickInvert", "5",
                   "Camera / invert direction (ServoNickInvert): 5 → 1"},
        AdjustCase{"longName", "Setup", "Name", "Zwanzig Zeichen lang",
                   "Configuration / Name (Name): Zwanzig Zeichen lang → Zwanzig Zei"},
        AdjustCase{
            "empty", "Coupling", "YawPosFeedback", "",
            "Coupling / Gier / yaw pos. feedback (YawPosFeedback): \"\" → 100 (keine Zahl in der Datei / not a number in file)"}),
    [](const testing::TestParamInfo<AdjustCase>& info) { return std::string(info.param.name); });

// A byte with a label is named by it, and the second argument puts the byte number in front.
TEST(ParameterReadBack, aDifferenceIsNamedByItsFieldAndTheCommandLineAddsTheByte) {
  const ReadBackDifference named{ParameterSet::Stick_P, 14, 241};
  const ReadBackDifference unnamed{ParameterSet::NameEnd, 0, 255};
  EXPECT_EQ(ParameterReadBack::Line(named),
            QStringLiteral(
                "Stick / Nick/Roll P-Anteil: geschrieben / written 14, gelesen / read 241"));
  EXPECT_EQ(
      ParameterReadBack::Line(named, true),
      QStringLiteral(
          "Byte 15 (Stick / Nick/Roll P-Anteil): geschrieben / written 14, gelesen / read 241"));
  EXPECT_EQ(ParameterReadBack::Line(unnamed, true),
            QStringLiteral("Byte 64: geschrieben / written 0, gelesen / read 255"));
  // A byte without a label gets its number even when the flag is not given, since the line would
  // otherwise not say what differs.
  EXPECT_EQ(ParameterReadBack::Line({ParameterSet::Reserved + 1, 1, 2}),
            QStringLiteral("Byte 50: geschrieben / written 1, gelesen / read 2"));
}

}  // namespace
