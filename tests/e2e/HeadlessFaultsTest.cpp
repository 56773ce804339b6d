// The headless commands against a faulty board, as a script meets the fault: the command
// ends within the protocol's limits, with one reason and an exit code that is not 0, and
// writes no file of its own. Faults that only wait out the protocol's limits run in-process
// on the virtual clock; every command also meets a fault through boardsim on a pty.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

#include "BootTestKit.h"
#include "ToolProcess.h"
#include "cli/BoardCommands.h"
#include "cli/HeadlessLink.h"
#include "cli/ParamsCommand.h"
#include "core/VirtualClock.h"

namespace fk::test {
namespace {

// What the program printed, out and err together, for the failure report.
QString Both(const ToolRun& r) { return r.out + QStringLiteral("\n--- stderr\n") + r.err; }

QString ReadBack(std::FILE* stream) {
  std::rewind(stream);
  QByteArray bytes;
  char chunk[4096];
  while (const std::size_t n = std::fread(chunk, 1, sizeof chunk, stream))
    bytes.append(chunk, qsizetype(n));
  std::fclose(stream);
  return QString::fromUtf8(bytes);
}

// A headless command as the program runs it, but inside the test: on a virtual clock against
// the simulated board "SIM", its two streams read back from files.
struct InProcessRun : ToolRun {
  double seconds;  // on the virtual clock
};
InProcessRun InProcess(QStringList args, const sim::SimOptions& board) {
  VirtualClock clock;
  cli::HeadlessSetup setup{&clock, std::tmpfile(), std::tmpfile(), board, {}, -1};
  args << QStringLiteral("--port") << QStringLiteral("SIM");
  int code = cli::RunBoardCommand(args, HcxKeys::BuildDefaults(), setup);
  if (code < 0) code = cli::RunParamsCommand(args, setup);
  const QString out = ReadBack(setup.out);
  return {{code, out, ReadBack(setup.err)}, double(clock.nowUs()) / 1e6};
}

// The files the commands read and the one they must not write.
class HeadlessFaultFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    const ToolRun fromSim = InProcess({QStringLiteral("--read-params"), QStringLiteral("2"),
                                       QStringLiteral("--out"), setIn_},
                                      {});
    ASSERT_EQ(fromSim.exitCode, 0) << Both(fromSim).toStdString();
  }
  QStringList argsFor(const QString& command) const {
    if (command == QLatin1String("flash")) return {QStringLiteral("--flash"), hex_};
    if (command == QLatin1String("eeprom")) return {QStringLiteral("--init-eeprom")};
    if (command == QLatin1String("read"))
      return {QStringLiteral("--read-params"), QStringLiteral("1"), QStringLiteral("--out"),
              setOut_};
    return {QStringLiteral("--write-params"), QStringLiteral("1"), QStringLiteral("--in"), setIn_};
  }
  // One reason on standard error, no success in the transcript, no file written.
  void expectOneError(const ToolRun& r, const char* says) const {
    EXPECT_GT(r.exitCode, 0) << Both(r).toStdString();  // -1: killed after two minutes
    // Standard output carries the transcript; standard error the one reason.
    EXPECT_FALSE(r.err.trimmed().isEmpty());
    EXPECT_FALSE(r.err.trimmed().contains(QLatin1Char('\n'))) << Both(r).toStdString();
    if (says) {
      EXPECT_TRUE(r.err.contains(QString::fromUtf8(says))) << Both(r).toStdString();
    }
    EXPECT_FALSE(r.out.contains(QStringLiteral("OK\nReset"))) << Both(r).toStdString();
    EXPECT_FALSE(QFile::exists(setOut_));
  }

  QTemporaryDir dir_;
  const QString hex_ = WriteTempFile(QStringLiteral("fw.hex"), HexText(Firmware(6000)));
  const QString setIn_ = dir_.filePath(QStringLiteral("in.fkp"));
  const QString setOut_ = dir_.filePath(QStringLiteral("out.fkp"));
};

struct BoardFault {
  const char* name;
  std::function<void(sim::SimOptions&)> knob;
  // The command meeting it (flash, eeprom, read, write), its exit code and its one line.
  struct Meets {
    const char* command;
    int exitCode;
    const char* says;
  };
  std::vector<Meets> commands;
};
inline void PrintTo(const BoardFault& f, std::ostream* os) { *os << f.name; }

class HeadlessFault : public HeadlessFaultFiles, public ::testing::WithParamInterface<BoardFault> {};

TEST_P(HeadlessFault, endsWithOneErrorAndANonZeroExitCode) {
  const BoardFault& f = GetParam();
  sim::SimOptions board;
  f.knob(board);
  for (const BoardFault::Meets& m : f.commands) {
    SCOPED_TRACE(m.command);
    const InProcessRun r = InProcess(argsFor(QString::fromLatin1(m.command)), board);
    expectOneError(r, m.says);
    EXPECT_EQ(r.exitCode, m.exitCode) << Both(r).toStdString();
    EXPECT_LT(r.seconds, 120.0);  // as long as the pty runs may take
  }
}

const char* const kNoBootloader =
    "FEHLER beim Schritt / failed at step: Verbindung zum Bootloader / connecting to the bootloader";
const BoardFault kBoardFaults[] = {
    {"silentBoard",
     [](sim::SimOptions& o) { o.silent = true; },
     {{"flash", 4, kNoBootloader},
      {"eeprom", 4, kNoBootloader},
      {"read", 4, nullptr},
      {"write", 4, nullptr}}},
    // Every byte either way arrives corrupted: garbage at every step.
    {"garbageOnTheLine",
     [](sim::SimOptions& o) { o.noiseRate = 1; },
     {{"flash", 4, kNoBootloader},
      {"eeprom", 4, kNoBootloader},
      {"read", 4, nullptr},
      {"write", 4, nullptr}}},
    {"foreignBootloader",
     [](sim::SimOptions& o) { o.foreignBootloader = true; },
     {{"flash", 4, kNoBootloader}, {"eeprom", 4, kNoBootloader}}},
};
INSTANTIATE_TEST_SUITE_P(Faults, HeadlessFault, ::testing::ValuesIn(kBoardFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// The program itself against boardsim on a pty, as a script runs it.
struct PtyFault {
  const char* name;
  QStringList boardsim;        // the knob
  QStringList commands;        // the commands meeting it: flash, eeprom, read, write
  const char* says = nullptr;  // in the one line on standard error, where it matters
};
inline void PrintTo(const PtyFault& f, std::ostream* os) { *os << f.name; }

class HeadlessPtyFault : public HeadlessFaultFiles,
                         public ::testing::WithParamInterface<PtyFault> {};

TEST_P(HeadlessPtyFault, endsWithOneErrorAndANonZeroExitCode) {
  const PtyFault& f = GetParam();
  for (const QString& command : f.commands) {
    SCOPED_TRACE(command.toStdString());
    Boardsim board(f.boardsim);
    if (!board.pty().startsWith(QLatin1Char('/'))) GTEST_SKIP() << "no pseudo-terminal here";
    expectOneError(Tool(argsFor(command) << QStringLiteral("--port") << board.pty()), f.says);
  }
}

const PtyFault kPtyFaults[] = {
    {"foreignBootloader", {QStringLiteral("--foreign-bootloader")}, {"eeprom"}},
    // The terminal breaks in the middle of the first flash blocks, of the EEPROM block, of
    // the parameter set's frame.
    {"portBreaksInTheMiddle", {QStringLiteral("--fail-after"), QStringLiteral("700")}, {"flash"}},
    {"portBreaksInTheSetFrame",
     {QStringLiteral("--fail-after"), QStringLiteral("40")},
     {"write"},
     "Schnittstelle verloren / port lost: "},
    // After the version request (6 bytes), in the middle of the read request.
    {"portBreaksInTheReadRequest",
     {QStringLiteral("--fail-after"), QStringLiteral("11")},
     {"read"},
     "Schnittstelle verloren / port lost: "},
    // The board hangs in the middle of a block, the line stays.
    {"boardStopsInABlock", {QStringLiteral("--stop-after"), QStringLiteral("700")}, {"flash"}},
    {"boardStopsInTheSetFrame", {QStringLiteral("--stop-after"), QStringLiteral("40")}, {"write"}},
};
INSTANTIATE_TEST_SUITE_P(Faults, HeadlessPtyFault, ::testing::ValuesIn(kPtyFaults),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fk::test
