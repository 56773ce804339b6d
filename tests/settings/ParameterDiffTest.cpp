// A set against a parameter file, as "--diff-params" and the window's comparison tell it.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "settings/IniFile.h"
#include "settings/ParameterDiff.h"
#include "settings/ParameterFile.h"
#include "SettingsRig.h"

using namespace fk;

namespace {

TEST(ParameterDiff, aValueTheFileLacksOrHoldsNoNumberForIsMarkedAsTheDefault) {
  QTemporaryDir dir;
  const QString file = dir.filePath("p.fkp");
  const ParameterSet board = test::Distinct("Satz");
  ASSERT_TRUE(ParameterFile::Save(file, board, nullptr));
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
  EXPECT_EQ(ParameterDiff::Text(differences),
            QStringLiteral("Feld / key: Steuer-Kern / board, Datei / file\n"
                           "Setup/Name: Satz, <unbenannt> (nicht in der Datei / not in file)\n"
                           "Stick/Nick_Roll-P: 35, 99\n"
                           "Stick/Gier-P: 37, 16 (nicht in der Datei / not in file)\n"
                           "Gyro/P: 42, 120 (keine Zahl in der Datei / not a number in file)\n"));
}

}  // namespace
