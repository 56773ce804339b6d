// Backup and restore of parameter sets as a script runs them: the program and boardsim on a pty.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
  // Reads lines of the form "2 0a1b...", a set number, one space and the bytes in hex. A file that
  // cannot be opened gives an empty map, which the callers notice when they compare.
  std::map<int, ParameterSet> sets;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return sets;
  for (const QByteArray& line : f.readAll().split('\n')) {
    const QList<QByteArray> parts = line.split(' ');
    // The empty piece after the last line break has one part and is dropped here. The test for #
    // is needed as well, since a comment of two words would also split into two parts.
    if (parts.size() != 2 || line.startsWith('#')) continue;
    const QByteArray bytes = QByteArray::fromHex(parts[1]);
    ParameterSet s;
    // Copies at most 65 bytes. Shorter hex leaves the remaining bytes as a new ParameterSet has
    // them, so a cut line shows up as a different set and not as a read past the end.
    std::copy(bytes.begin(), bytes.begin() + std::min<qsizetype>(bytes.size(), 65), s.bytes.begin());
    sets[parts[0].toInt()] = s;
  }
  return sets;
}

// Follows set 2 on its whole way: given to the board, saved with the other four, edited in its
// file, written back, and read from what the board stores at its end. The failing commands in
// between must not disturb it.
TEST(HeadlessParams, backsUpAllSetsAndRestoresOneWithReadBack) {
  QTemporaryDir dir;
  const ParameterSet two = test::Distinct("Zwei");
  QFile setsIn(dir.filePath("in.txt"));
  ASSERT_TRUE(setsIn.open(QIODevice::WriteOnly));
  setsIn.write("# a known board\n2 " +
               QByteArray(reinterpret_cast<const char*>(two.data()), 65).toHex() + "\n");
  // Closing flushes the text to disk; boardsim is started with this file next and has to find it
  // complete.
  setsIn.close();
  const QString setsOut = dir.filePath("out.txt");
  Boardsim board(
      {QStringLiteral("--sets-in"), setsIn.fileName(), QStringLiteral("--sets-out"), setsOut});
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
  // One number and the name are changed, so the restore can be told apart from a set that was
  // simply left as it was.
  ini.writeString("Stick", "Nick_Roll-P", "99");
  ini.writeString("Setup", "Name", "Neu");
  ASSERT_TRUE(ini.save(file, nullptr));

  const ToolRun write = Tool({"--write-params", "2", "--in", file, "--port", port});
  EXPECT_EQ(write.exitCode, 0) << write.err.toStdString();
  EXPECT_TRUE(write.out.contains(QStringLiteral("geschrieben und verglichen: OK")))
      << write.out.toStdString();

  // Set 0 can be read but not written. It gets exit code 8, like a set number that does not exist,
  // while a missing or unwritable file gives 3.
  const ToolRun zero = Tool({"--write-params", "0", "--in", file, "--port", port});
  EXPECT_EQ(zero.exitCode, 8);
  EXPECT_TRUE(zero.err.contains(QStringLiteral(
      "Der Default-Parametersatz [0] kann nur gelesen und nicht geschrieben werden!")));
  const ToolRun missing =
      Tool({"--write-params", "2", "--in", dir.filePath("nix.fkp"), "--port", port});
  EXPECT_EQ(missing.exitCode, 3);
  // The output path lies below a regular file, so it cannot be created, whatever the rights of the
  // user running the test.
  const ToolRun unwritable = Tool({"--read-params", "1", "--out", file + "/x.fkp", "--port", port});
  EXPECT_EQ(unwritable.exitCode, 3);
  // The board has to end before its --sets-out file is read; 0 means that it ended normally.
  EXPECT_EQ(board.stop(), 0);

  const auto sets = ReadSets(setsOut);
  ASSERT_EQ(sets.count(2), 1u);
  // Starts from the board's original set and applies just the two edits. Comparing the complete
  // set then also catches a byte that the write changed by mistake.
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
      {"notANumber",
       {"--read-params", "x", "--out", "a.fkp", "--port", "SIM"},
       2,
       "is not a set number"},
      {"wrongFileOption", {"--write-params", "1", "--out", "a.fkp", "--port", "SIM"}, 2, "takes --in"},
      {"noSuchSet", {"--read-params", "6", "--out", "a.fkp", "--port", "SIM"}, 8, "no such set"},
      {"silentBoard",
       {"--read-params", "1", "--out", dir.filePath("a.fkp"), "--port", silent.pty()},
       4,
       "Keine Daten von Steuer-Kern empfangen !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The silent board is the one case that needs a pseudo-terminal. Without one it is passed over
    // alone, and the argument cases still run.
    if (c.exitCode == 4 && !silent.pty().startsWith(QLatin1Char('/'))) continue;
    const ToolRun r = Tool(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.errText))) << r.err.toStdString();
  }
  // Neither the run without a port nor the one that got no data may leave a file behind that could
  // be taken for a backup.
  EXPECT_FALSE(QFile::exists(dir.filePath("a.fkp")));
}

}  // namespace

namespace {

// The first half compares set 2 with its file, before and after an edit to the file. The second
// half resets the EEPROM with and without a backup and checks that one backup folder exists, made
// before the reset began.
TEST(HeadlessParams, diffListsTheFieldsThatDifferAndTheEepromResetBacksUpFirst) {
  QTemporaryDir dir;
  const ParameterSet two = test::Distinct("Zwei");
  QFile setsIn(dir.filePath("in.txt"));
  ASSERT_TRUE(setsIn.open(QIODevice::WriteOnly));
  setsIn.write("2 " + QByteArray(reinterpret_cast<const char*>(two.data()), 65).toHex() + "\n");
  setsIn.close();
  Boardsim board({QStringLiteral("--sets-in"), setsIn.fileName()});
  if (!board.pty().startsWith(QLatin1Char('/'))) GTEST_SKIP() << "no pseudo-terminal here";
  const QString port = board.pty();
  const QString file = dir.filePath("set2.fkp");
  ASSERT_EQ(Tool({"--read-params", "2", "--out", file, "--port", port}).exitCode, 0);

  const ToolRun equal = Tool({"--diff-params", "2", "--in", file, "--port", port});
  EXPECT_EQ(equal.exitCode, 0) << equal.err.toStdString();
  EXPECT_TRUE(equal.out.contains(QStringLiteral("Keine Unterschiede / no differences")));

  IniFile ini = IniFile::Load(file);
  ini.writeString("Stick", "Nick_Roll-P", "99");
  ASSERT_TRUE(ini.save(file, nullptr));
  const ToolRun differs = Tool({"--diff-params", "2", "--in", file, "--port", port});
  // The exit code is 0 for equal and 1 for different, so a script can tell a difference from the
  // errors 2, 3 and 8 tested below.
  EXPECT_EQ(differs.exitCode, 1) << differs.err.toStdString();
  // The board's value comes first and the file's second. The leading line break ties the field to
  // the start of a line.
  EXPECT_TRUE(differs.out.contains(
      QStringLiteral("\nStick/Nick_Roll-P: %1, 99\n").arg(two[ParameterSet::Stick_P])))
      << differs.out.toStdString();
  EXPECT_EQ(differs.out.count(QLatin1Char('\n')), 2);  // the heading and the one field
  EXPECT_EQ(Tool({"--diff-params", "2", "--in", dir.filePath("nix.fkp"), "--port", port}).exitCode,
            3);
  EXPECT_EQ(Tool({"--diff-params", "0", "--in", file, "--port", port}).exitCode, 8);
  EXPECT_EQ(Tool({"--diff-params", "2", "--out", file, "--port", port}).exitCode, 2);

  // The backups go to the per-user data folder.
  const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", dir.filePath("data").toLocal8Bit());
  const QString backups = dir.filePath("data/Flugkreisel-Tool/flugkreisel-tool/backups");
  const ToolRun with = Tool({"--init-eeprom", "--port", port});
  const ToolRun without = Tool({"--init-eeprom", "--no-backup", "--port", port});
  // Put back before the first check that could leave the test early, so later tests do not inherit
  // the temporary folder.
  if (dataHome.isNull()) qunsetenv("XDG_DATA_HOME");
  else qputenv("XDG_DATA_HOME", dataHome);
  EXPECT_EQ(with.exitCode, 0) << with.err.toStdString();
  EXPECT_EQ(without.exitCode, 0) << without.err.toStdString();
  EXPECT_FALSE(without.out.contains(QStringLiteral("Sicherung")));
  EXPECT_FALSE(without.out.contains(QStringLiteral("gesichert")));
  const QStringList runs = QDir(backups).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  ASSERT_EQ(runs.size(), 1);  // none from --no-backup
  const QString folder = QDir(backups).filePath(runs[0]);
  EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 5);
  EXPECT_TRUE(with.out.contains(QStringLiteral("Parameter gesichert / parameters saved: ") + folder))
      << with.out.toStdString();
  // The sets must be saved before the tool connects for the reset, since the reset replaces them.
  // If the second text were missing, indexOf would give -1 and the check would fail too.
  EXPECT_LT(with.out.indexOf(QStringLiteral("Parameter gesichert")),
            with.out.indexOf(QStringLiteral("Verbinde (ggf. Resetten)")));
  // The 99 was written to the file alone and --diff-params changes nothing on the board, so the
  // backup must hold the original value.
  EXPECT_EQ(IniFile::Load(QDir(folder).filePath("set2.fkp")).readInteger("Stick", "Nick_Roll-P", -1),
            two[ParameterSet::Stick_P]);
}

}  // namespace

namespace {

// Writes the format that ReadSets reads, so a map can go into a board through --sets-in and be
// compared with what comes out.
QByteArray SetsText(const std::map<int, ParameterSet>& sets) {
  QByteArray text;
  for (const auto& [n, s] : sets)
    text += QByteArray::number(n) + ' ' +
            QByteArray(reinterpret_cast<const char*>(s.data()), 65).toHex() + '\n';
  return text;
}

std::map<int, ParameterSet> BoardSets() {
  std::map<int, ParameterSet> sets;
  for (int n = 1; n <= 5; ++n) sets[n] = test::AsABoardMayHoldIt(n);
  return sets;
}

// XDG_DATA_HOME, where the backups go, for the tool runs while it lives.
class DataHome {
 public:
  // The tool runs are child processes and inherit the changed environment. The destructor undoes
  // the change even when an ASSERT or a skip leaves the test early.
  explicit DataHome(const QString& path) : old_(qgetenv("XDG_DATA_HOME")) {
    qputenv("XDG_DATA_HOME", path.toLocal8Bit());
  }
  ~DataHome() {
    if (old_.isNull()) qunsetenv("XDG_DATA_HOME");
    else qputenv("XDG_DATA_HOME", old_);
  }
  // Must match the folder the tool builds below XDG_DATA_HOME, because the tests look for the
  // backups there.
  static QString Backups(const QString& home) {
    return home + QStringLiteral("/Flugkreisel-Tool/flugkreisel-tool/backups");
  }

 private:
  QByteArray old_;
};

// Uses the automatic backup of --init-eeprom as the source of the restore. After the reset the
// board holds its defaults, so a byte missing from the files would come back with its default
// value and not the original one.
TEST(HeadlessParams, backupThenEepromResetThenRestoreBringsBackEveryByteOfEverySet) {
  QTemporaryDir dir;
  const auto original = BoardSets();
  const QString setsIn = dir.filePath("in.txt");
  QFile in(setsIn);
  ASSERT_TRUE(in.open(QIODevice::WriteOnly));
  in.write(SetsText(original));
  in.close();
  const QString setsOut = dir.filePath("out.txt");
  Boardsim board({QStringLiteral("--sets-in"), setsIn, QStringLiteral("--sets-out"), setsOut});
  if (!board.pty().startsWith(QLatin1Char('/'))) GTEST_SKIP() << "no pseudo-terminal here";
  const QString port = board.pty();

  DataHome home(dir.filePath("data"));
  const ToolRun reset = Tool({"--init-eeprom", "--port", port});
  ASSERT_EQ(reset.exitCode, 0) << reset.err.toStdString();
  const QString backups = DataHome::Backups(dir.filePath("data"));
  const QStringList runs = QDir(backups).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  ASSERT_EQ(runs.size(), 1);
  const QString folder = QDir(backups).filePath(runs[0]);
  // The reset took: set 1 is the board's default now.
  const ToolRun after =
      Tool({"--diff-params", "1", "--in", QDir(folder).filePath("set1.fkp"), "--port", port});
  // Exit code 1 means set 1 differs from its backup. Without this check the test would also pass
  // if the reset had done nothing.
  EXPECT_EQ(after.exitCode, 1) << after.err.toStdString();

  const ToolRun restore = Tool({"--write-params", "all", "--in", folder, "--port", port});
  EXPECT_EQ(restore.exitCode, 0) << restore.err.toStdString();
  // One line for each of the five sets, each of them read back and compared.
  EXPECT_EQ(restore.out.count(
                QStringLiteral("geschrieben und verglichen: OK (alle 65 Bytes / all 65 bytes)")),
            5)
      << restore.out.toStdString();
  EXPECT_TRUE(restore.out.contains(QDir(folder).filePath("set5.fkp") +
                                   QStringLiteral(" -> Parametersatz 5 \"Satz 5\" geschrieben")));
  EXPECT_EQ(board.stop(), 0);
  // Map equality covers the set numbers as well as all bytes, so a missing or extra set fails too.
  EXPECT_EQ(ReadSets(setsOut), original);
}

// The board is started so that sets read back different from what was written. The test first
// checks that an incomplete folder is refused, then that a complete one is written and each
// difference is told.
TEST(HeadlessParams, writeParamsAllNeedsAllFiveFilesAndTellsEachSetThatReadsBackDifferent) {
  QTemporaryDir dir;
  Boardsim board({QStringLiteral("--set-write-differs")});
  if (!board.pty().startsWith(QLatin1Char('/'))) GTEST_SKIP() << "no pseudo-terminal here";
  const QString port = board.pty();
  const QString saved = dir.filePath("saved");
  ASSERT_EQ(Tool({"--read-params", "all", "--out", saved, "--port", port}).exitCode, 0);

  // Moves a file from the middle of the folder, so that sets 1 to 3 could have been written before
  // its absence is noticed.
  ASSERT_TRUE(QFile::rename(QDir(saved).filePath("set4.fkp"), dir.filePath("set4.fkp")));
  const ToolRun missing = Tool({"--write-params", "all", "--in", saved, "--port", port});
  EXPECT_EQ(missing.exitCode, 3);
  EXPECT_TRUE(
      missing.err.contains(QStringLiteral("file not found: ") + QDir(saved).filePath("set4.fkp")))
      << missing.err.toStdString();
  // No set may be written at all: the five files have to be checked before the first write, or the
  // board would be left with a mix of old and new sets.
  EXPECT_FALSE(missing.out.contains(QStringLiteral("geschrieben")));
  ASSERT_TRUE(QFile::rename(dir.filePath("set4.fkp"), QDir(saved).filePath("set4.fkp")));

  const ToolRun differs = Tool({"--write-params", "all", "--in", saved, "--port", port});
  EXPECT_EQ(differs.exitCode, 7);
  // All five sets must be named, so the command may not stop at the first one that differs.
  for (int n = 1; n <= 5; ++n)
    EXPECT_TRUE(differs.err.contains(
        QStringLiteral("FEHLER: Parametersatz %1 weicht ab / read-back differs").arg(n)))
        << differs.err.toStdString();
  // Byte 64 is the last of the 65, counted from 0.
  EXPECT_EQ(differs.err.count(QStringLiteral("Byte 64: geschrieben / written 0, gelesen / read 255")),
            5);
  EXPECT_FALSE(differs.out.contains(QStringLiteral(": OK")));
  // With "all", --in has to name a folder; one of the set files in its place gives 3.
  EXPECT_EQ(Tool({"--write-params", "all", "--in", saved + "/set1.fkp", "--port", port}).exitCode,
            3);
  // --diff-params takes a single set, so "all" is refused as an argument with 2.
  EXPECT_EQ(Tool({"--diff-params", "all", "--in", saved, "--port", port}).exitCode, 2);
  EXPECT_EQ(board.stop(), 0);
}

// The backup cannot be written: nothing reaches the bootloader and the sets stay.
TEST(HeadlessParams, aBackupThatCannotBeWrittenStopsTheResetAndTheUpdateWithExit3) {
  QTemporaryDir dir;
  const auto original = BoardSets();
  QFile in(dir.filePath("in.txt"));
  ASSERT_TRUE(in.open(QIODevice::WriteOnly));
  in.write(SetsText(original));
  in.close();
  const QString setsOut = dir.filePath("out.txt");
  const QString flashOut = dir.filePath("flash.bin");
  Boardsim board({QStringLiteral("--sets-in"), in.fileName(), QStringLiteral("--sets-out"), setsOut,
                  QStringLiteral("--flash-out"), flashOut});
  if (!board.pty().startsWith(QLatin1Char('/'))) GTEST_SKIP() << "no pseudo-terminal here";
  const QString port = board.pty();
  QFile hex(dir.filePath("fw.hex"));
  ASSERT_TRUE(hex.open(QIODevice::WriteOnly));
  // Four bytes, 01 02 03 04, at address 0. The checksum is the two's complement of 04 + 01 + 02 +
  // 03 + 04 = 0x0E, so F2. The image is valid, so the backup is the step that stops the flash run.
  hex.write(":0400000001020304F2\n:00000001FF\n");
  hex.close();

  const QString inTheWay = dir.filePath("a-file");  // the data folder would have to be below it
  // Opening for writing creates the empty file, and the temporary object closes it at once. No
  // folder can be created below a regular file.
  QFile(inTheWay).open(QIODevice::WriteOnly);
  DataHome home(inTheWay);
  for (const QStringList& args : {QStringList{"--init-eeprom", "--port", port},
                                  QStringList{"--flash", hex.fileName(), "--port", port}}) {
    SCOPED_TRACE(args.first().toStdString());
    const ToolRun r = Tool(args);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_TRUE(r.out.contains(
        QStringLiteral("FEHLER: Parameter nicht gesichert (Ordner nicht anlegbar / cannot create ") +
        DataHome::Backups(inTheWay)))
        << r.out.toStdString();
    EXPECT_TRUE(r.err.contains(
        QStringLiteral("FEHLER beim Schritt / failed at step: Sicherung der Parameter")))
        << r.err.toStdString();
    // Neither connecting nor resetting may show up in the output, so the run ended before it
    // turned to the bootloader.
    EXPECT_FALSE(r.out.contains(QStringLiteral("Verbinde")));
    EXPECT_FALSE(r.out.contains(QStringLiteral("Reset...")));
  }
  EXPECT_EQ(board.stop(), 0);
  EXPECT_EQ(ReadSets(setsOut), original);
  QFile flash(flashOut);
  ASSERT_TRUE(flash.open(QIODevice::ReadOnly));
  // The flash must not begin with the four bytes of the image. Together with the unchanged sets
  // above, this shows on the board's side that neither command got through.
  EXPECT_FALSE(flash.readAll().startsWith(QByteArray("\x01\x02\x03\x04", 4)));
}

}  // namespace
