// Backup and restore of parameter sets as a script runs them: the program and boardsim on a pty.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "ToolProcess.h"
#include "settings/IniFile.h"
#include "SettingsRig.h"

using namespace fk;
using fk::test::Boardsim;
using fk::test::Tool;
using fk::test::ToolRun;

namespace {

// The sets of boardsim's --sets-out file, by number.
std::map<int, ParameterSet> ReadSets(const QString& path) {
  std::map<int, ParameterSet> sets;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return sets;
  for (const QByteArray& line : f.readAll().split('\n')) {
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() != 2 || line.startsWith('#')) continue;
    const QByteArray bytes = QByteArray::fromHex(parts[1]);
    ParameterSet s;
    std::copy(bytes.begin(), bytes.begin() + std::min<qsizetype>(bytes.size(), 65), s.bytes.begin());
    sets[parts[0].toInt()] = s;
  }
  return sets;
}

TEST(HeadlessParams, backsUpAllSetsAndRestoresOneWithReadBack) {
  QTemporaryDir dir;
  const ParameterSet two = test::Distinct("Zwei");
  QFile setsIn(dir.filePath("in.txt"));
  ASSERT_TRUE(setsIn.open(QIODevice::WriteOnly));
  setsIn.write("# a known board\n2 " +
               QByteArray(reinterpret_cast<const char*>(two.data()), 65).toHex() + "\n");
  setsIn.close();
  const QString setsOut = dir.filePath("out.txt");
  Boardsim board({QStringLiteral("--sets-in"), setsIn.fileName(), QStringLiteral("--sets-out"), setsOut});
  if (!board.pty().startsWith(QLatin1Char('/'))) GTEST_SKIP() << "no pseudo-terminal here";
  const QString port = board.pty();
  const QString backup = dir.filePath("backup");

  const ToolRun all = Tool({"--read-params", "all", "--out", backup, "--port", port});
  EXPECT_EQ(all.exitCode, 0) << all.err.toStdString();
  EXPECT_EQ(QDir(backup).entryList(QDir::Files).size(), 5);
  EXPECT_TRUE(all.out.contains(QStringLiteral("Parametersatz 2 \"Zwei\" -> ")));
  const QString file = QDir(backup).filePath("set2.fkp");
  IniFile ini = IniFile::Load(file);
  EXPECT_EQ(ini.readInteger("Stick", "Nick_Roll-P", -1), two[ParameterSet::Stick_P]);
  ini.writeString("Stick", "Nick_Roll-P", "99");
  ini.writeString("Setup", "Name", "Neu");
  ASSERT_TRUE(ini.save(file, nullptr));

  const ToolRun write = Tool({"--write-params", "2", "--in", file, "--port", port});
  EXPECT_EQ(write.exitCode, 0) << write.err.toStdString();
  EXPECT_TRUE(write.out.contains(QStringLiteral("geschrieben und verglichen: OK"))) << write.out.toStdString();

  const ToolRun zero = Tool({"--write-params", "0", "--in", file, "--port", port});
  EXPECT_EQ(zero.exitCode, 8);
  EXPECT_TRUE(zero.err.contains(
      QStringLiteral("Der Default-Parametersatz [0] kann nur gelesen und nicht geschrieben werden!")));
  const ToolRun missing = Tool({"--write-params", "2", "--in", dir.filePath("nix.fkp"), "--port", port});
  EXPECT_EQ(missing.exitCode, 3);
  const ToolRun unwritable = Tool({"--read-params", "1", "--out", file + "/x.fkp", "--port", port});
  EXPECT_EQ(unwritable.exitCode, 3);
  EXPECT_EQ(board.stop(), 0);

  const auto sets = ReadSets(setsOut);
  ASSERT_EQ(sets.count(2), 1u);
  ParameterSet expected = two;
  expected[ParameterSet::Stick_P] = 99;
  expected.setName(QStringLiteral("Neu"));
  EXPECT_EQ(sets.at(2), expected);  // 27 and 49-52 kept the board's values
}

TEST(HeadlessParams, argumentsAndASilentBoardGiveTheirExitCodes) {
  QTemporaryDir dir;
  Boardsim silent({QStringLiteral("--silent")});
  struct Case {
    const char* name;
    QStringList args;
    int exitCode;
    const char* errText;
  } cases[] = {
      {"noPort", {"--read-params", "1", "--out", dir.filePath("a.fkp")}, 2, "--port NAME is missing"},
      {"notANumber", {"--read-params", "x", "--out", "a.fkp", "--port", "SIM"}, 2, "is not a set number"},
      {"wrongFileOption", {"--write-params", "1", "--out", "a.fkp", "--port", "SIM"}, 2, "takes --in"},
      {"noSuchSet", {"--read-params", "6", "--out", "a.fkp", "--port", "SIM"}, 8, "no such set"},
      {"silentBoard", {"--read-params", "1", "--out", dir.filePath("a.fkp"), "--port", silent.pty()}, 4,
       "Keine Daten von Steuer-Kern empfangen !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.exitCode == 4 && !silent.pty().startsWith(QLatin1Char('/'))) continue;
    const ToolRun r = Tool(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.errText))) << r.err.toStdString();
  }
  EXPECT_FALSE(QFile::exists(dir.filePath("a.fkp")));
}

}  // namespace
