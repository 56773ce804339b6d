// The headless commands against a faulty boardsim on a pty, as a script meets the fault: the
// command ends within the protocol's limits, with one reason and an exit code that is not 0,
// and writes no file of its own.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "ToolProcess.h"
#include "BootTestKit.h"

namespace fk::test {
namespace {

struct Fault {
  const char* name;
  QStringList boardsim;  // the knob
  QStringList commands;  // the commands meeting it: flash, eeprom, read, write
  const char* says = nullptr;  // in the one line on standard error, where it matters
};
inline void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }

// What the program printed, out and err together, for the failure report.
QString Both(const ToolRun& r) { return r.out + QStringLiteral("\n--- stderr\n") + r.err; }

class HeadlessFault : public ::testing::TestWithParam<Fault> {};

TEST_P(HeadlessFault, endsWithOneErrorAndANonZeroExitCode) {
  const Fault& f = GetParam();
  QTemporaryDir dir;
  const QString hex = WriteTempFile(QStringLiteral("fw.hex"), HexText(Firmware(6000)));
  const QString setIn = dir.filePath(QStringLiteral("in.fkp"));
  const ToolRun fromSim = Tool({QStringLiteral("--read-params"), QStringLiteral("2"), QStringLiteral("--out"), setIn,
                                QStringLiteral("--port"), QStringLiteral("SIM")});
  ASSERT_EQ(fromSim.exitCode, 0) << Both(fromSim).toStdString();
  const QString setOut = dir.filePath(QStringLiteral("out.fkp"));

  for (const QString& command : f.commands) {
    SCOPED_TRACE(command.toStdString());
    Boardsim board(f.boardsim);
    if (!board.pty().startsWith(QLatin1Char('/'))) GTEST_SKIP() << "no pseudo-terminal here";
    QStringList args;
    if (command == QLatin1String("flash")) args = {QStringLiteral("--flash"), hex};
    if (command == QLatin1String("eeprom")) args = {QStringLiteral("--init-eeprom")};
    if (command == QLatin1String("read")) args = {QStringLiteral("--read-params"), QStringLiteral("1"), QStringLiteral("--out"), setOut};
    if (command == QLatin1String("write")) args = {QStringLiteral("--write-params"), QStringLiteral("1"), QStringLiteral("--in"), setIn};
    const ToolRun r = Tool(args << QStringLiteral("--port") << board.pty());
    EXPECT_GT(r.exitCode, 0) << Both(r).toStdString();  // -1: killed after two minutes
    // Standard output carries the transcript; standard error the one reason.
    EXPECT_FALSE(r.err.trimmed().isEmpty());
    EXPECT_FALSE(r.err.trimmed().contains(QLatin1Char('\n'))) << Both(r).toStdString();
    if (f.says) {
      EXPECT_TRUE(r.err.contains(QString::fromUtf8(f.says))) << Both(r).toStdString();
    }
    EXPECT_FALSE(r.out.contains(QStringLiteral("OK\nReset"))) << Both(r).toStdString();
    EXPECT_FALSE(QFile::exists(setOut));
  }
}

const Fault kFaults[] = {
    {"silentBoard", {QStringLiteral("--silent")}, {"flash", "eeprom", "read", "write"}},
    // Every byte either way arrives corrupted: garbage at every step.
    {"garbageOnTheLine", {QStringLiteral("--noise"), QStringLiteral("1")}, {"flash", "eeprom", "read", "write"}},
    {"foreignBootloader", {QStringLiteral("--foreign-bootloader")}, {"flash", "eeprom"}},
    // The terminal breaks in the middle of the first flash blocks, of the EEPROM block, of
    // the parameter set's frame.
    {"portBreaksInTheMiddle", {QStringLiteral("--fail-after"), QStringLiteral("700")}, {"flash"}},
    {"portBreaksInTheSetFrame", {QStringLiteral("--fail-after"), QStringLiteral("40")}, {"write"},
     "Schnittstelle verloren / port lost: "},
    // After the version request (6 bytes), in the middle of the read request.
    {"portBreaksInTheReadRequest", {QStringLiteral("--fail-after"), QStringLiteral("11")}, {"read"},
     "Schnittstelle verloren / port lost: "},
    // The board hangs in the middle of a block, the line stays.
    {"boardStopsInABlock", {QStringLiteral("--stop-after"), QStringLiteral("700")}, {"flash"}},
    {"boardStopsInTheSetFrame", {QStringLiteral("--stop-after"), QStringLiteral("40")}, {"write"}},
};
INSTANTIATE_TEST_SUITE_P(Faults, HeadlessFault, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fk::test
