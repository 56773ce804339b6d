// boardsim on a real pseudo-terminal: the tool's serial port talks to it, and so does
// Debian's avrdude as a generic AVR109 programmer.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <random>

#include "core/RealClock.h"
#include "link/FrameCodec.h"
#include "link/SerialPortBackend.h"
#include "sim/SimFiles.h"

namespace {

class Boardsim : public ::testing::Test {
 protected:
  // Starts the simulator and takes the first line of its output as the path of the terminal.
  // Without one the test is skipped, but the skip leaves just this helper, so each caller must
  // return by itself when pty_ is empty.
  void start(const QStringList& args) {
    sim_.setProgram(QStringLiteral(FK_BOARDSIM_PATH));
    sim_.setArguments(args);
    sim_.start();
    ASSERT_TRUE(sim_.waitForStarted(5000));
    while (!sim_.canReadLine() && sim_.state() == QProcess::Running) sim_.waitForReadyRead(5000);
    pty_ = QString::fromLocal8Bit(sim_.readLine()).trimmed();
    if (pty_.isEmpty()) {
      sim_.waitForFinished(2000);
      GTEST_SKIP() << "no pseudo-terminal here: " << sim_.readAllStandardError().toStdString();
    }
  }
  // SIGTERM: the files are written and the exit code is 0.
  void stop() {
    // On Unix this sends SIGTERM, which the simulator handles by ending normally. A kill() would
    // give it no chance to write its output files.
    sim_.terminate();
    ASSERT_TRUE(sim_.waitForFinished(10000));
    EXPECT_EQ(sim_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sim_.exitCode(), 0) << sim_.readAllStandardError().toStdString();
  }
  // Reached with a running simulator when a test ended early, before its stop(). The process is
  // then killed so that it does not outlive the test.
  void TearDown() override {
    if (sim_.state() != QProcess::NotRunning) {
      sim_.kill();
      sim_.waitForFinished(2000);
    }
  }

  QProcess sim_;
  QString pty_;
  QTemporaryDir dir_;
};

TEST_F(Boardsim, answersTheToolsSerialPortAndWritesItsSetsOnStop) {
  const QString sets = dir_.filePath(QStringLiteral("sets.txt"));
  start({QStringLiteral("--sets-out"), sets});
  if (pty_.isEmpty()) return;
  fk::RealClock clock;
  fk::SerialPortBackend port;
  QString error;
  ASSERT_TRUE(port.open(pty_, &error)) << error.toStdString();
  QByteArray got;
  // One signal may bring just part of a frame. The pieces are collected in got, and the wait
  // further down ends when the closing CR has arrived.
  QObject::connect(&port, &fk::PortBackend::readyRead, [&] {
    char buf[512];
    const qint64 n = port.read(buf, sizeof buf);
    if (n > 0) got.append(buf, n);
  });
  fk::TxBuffer tx{};
  // A set has 65 bytes. The name starts at byte 53 and the rest stays zero, so "PTY" fills bytes
  // 53 to 55.
  std::uint8_t set[65] = {};
  set[53] = 'P';
  set[54] = 'T';
  set[55] = 'Y';
  std::uint32_t n = fk::EncodeFrame(tx, 'n', 0, set, sizeof set);  // store set 3
  ASSERT_TRUE(port.write(reinterpret_cast<const char*>(tx.data()), n));
  // Storing a set is not answered. The version request is sent behind it on the same line, so its
  // answer shows that the board has got past the store frame as well.
  n = fk::EncodeFrame(tx, 'v', 0, nullptr, 0);
  ASSERT_TRUE(port.write(reinterpret_cast<const char*>(tx.data()), n));
  ASSERT_TRUE(clock.waitUntil([&] { return got.endsWith('\r'); }, 3000)) << got.toStdString();
  ASSERT_GE(got.size(), 3);
  EXPECT_EQ(got.left(3), QByteArray("#aV"));
  // CheckFrame() wants the text without '#' and CR, hence one byte in and two bytes shorter than
  // what was received.
  EXPECT_TRUE(fk::CheckFrame(std::string_view(got.constData() + 1, std::size_t(got.size() - 2))));
  port.close();
  stop();
  QFile f(sets);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The file is complete because stop() has waited for the process to end. A line holds the set
  // number, a space and 130 hex digits for the 65 bytes.
  const QByteArray text = f.readAll();
  EXPECT_TRUE(
      text.contains("\n3 " + QByteArray(reinterpret_cast<const char*>(set), 65).toHex() + "\n"))
      << text.toStdString();
}

TEST_F(Boardsim, avrdudeWritesAndVerifiesFlashAndEeprom) {
  const QString avrdude = QStandardPaths::findExecutable(QStringLiteral("avrdude"));
  if (avrdude.isEmpty()) GTEST_SKIP() << "avrdude is not installed (scripts/deps.sh test)";
  const QString flashOut = dir_.filePath(QStringLiteral("flash.bin"));
  const QString eepromOut = dir_.filePath(QStringLiteral("eeprom.bin"));
  start({QStringLiteral("--bootloader"), QStringLiteral("--flash-out"), flashOut,
         QStringLiteral("--eeprom-out"), eepromOut});
  if (pty_.isEmpty()) return;

  // 5000 bytes of firmware (not a whole number of pages), and 40 EEPROM bytes at 0x400,
  // behind the parameter sets that the application rewrites when it starts after 'E'.
  std::mt19937 rng(42);
  // The EEPROM image begins at address 0, so 1024 bytes of 0xFF precede the 40 that matter. They
  // count as erased, and avrdude is expected to report 40 bytes and not 1064.
  std::vector<std::uint8_t> image(5000), ee(0x400 + 40, 0xFF);
  // The remainder by 255 lies between 0 and 254, so 0xFF, the value of an erased cell, does not
  // occur in the data.
  for (auto& b : image) b = static_cast<std::uint8_t>(rng() % 255);  // no erased-looking rows
  for (std::size_t i = 0x400; i < ee.size(); ++i) ee[i] = static_cast<std::uint8_t>(rng() % 255);
  const QString hex = dir_.filePath(QStringLiteral("firmware.hex"));
  const QString eeHex = dir_.filePath(QStringLiteral("eeprom-in.hex"));
  for (const auto& [path, data] : {std::pair{hex, image}, std::pair{eeHex, ee}}) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(fk::sim::ToIntelHex(data));
  }

  QProcess run;
  // Puts both output streams into one log, so the messages are found whichever stream avrdude uses
  // for them.
  run.setProcessChannelMode(QProcess::MergedChannels);
  run.start(avrdude,
            {QStringLiteral("-c"), QStringLiteral("avr109"), QStringLiteral("-p"),
             QStringLiteral("m644"), QStringLiteral("-P"), pty_, QStringLiteral("-b"),
             QStringLiteral("57600"), QStringLiteral("-U"), QStringLiteral("flash:w:%1:i").arg(hex),
             QStringLiteral("-U"), QStringLiteral("eeprom:w:%1:i").arg(eeHex)});
  ASSERT_TRUE(run.waitForStarted(5000));
  // The result is kept instead of asserted at once: the log is read and a hanging avrdude is
  // killed first, so the failure shows the log and leaves no process behind.
  const bool finished = run.waitForFinished(50000);
  const std::string log = run.readAll().toStdString();
  if (!finished) run.kill();
  ASSERT_TRUE(finished) << log;
  EXPECT_EQ(run.exitCode(), 0) << log;
  EXPECT_NE(log.find("5000 bytes of flash verified"), std::string::npos) << log;
  EXPECT_NE(log.find("40 bytes of eeprom verified"), std::string::npos) << log;
  // The flash and EEPROM files are written when the simulator ends, so they may be read only after
  // this.
  stop();

  QFile f(flashOut);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray flash = f.readAll();
  // The file holds the whole 64 KiB. The last 4096 bytes are not part of the application section,
  // which leaves 65536 - 4096 - 5000 = 56440 erased bytes behind the image.
  ASSERT_EQ(flash.size(), 65536);
  EXPECT_EQ(flash.left(5000), QByteArray(reinterpret_cast<const char*>(image.data()), 5000));
  EXPECT_EQ(flash.mid(5000, 65536 - 4096 - 5000), QByteArray(65536 - 4096 - 5000, '\xFF'))
      << "the rest of the application section is erased";
  QFile e(eepromOut);
  ASSERT_TRUE(e.open(QIODevice::ReadOnly));
  const QByteArray eeprom = e.readAll();
  ASSERT_EQ(eeprom.size(), 2048);
  EXPECT_EQ(eeprom.mid(0x400, 40), QByteArray(reinterpret_cast<const char*>(ee.data()) + 0x400, 40));
}

TEST_F(Boardsim, refusesArgumentsItCannotUse) {
  // Each option here exists, but its value cannot be used. The simulator itself refuses these with
  // exit code 2, while the parser errors of the next test give 1.
  const QList<QStringList> cases = {
      {QStringLiteral("--version"), QStringLiteral("abc.def")},
      {QStringLiteral("--version"), QStringLiteral("-1.5")},
      {QStringLiteral("--version"), QStringLiteral("1")},
      {QStringLiteral("--controller"), QStringLiteral("m128")},
      {QStringLiteral("--address"), QStringLiteral("27")},
      {QStringLiteral("--noise"), QStringLiteral("2")},
      {QStringLiteral("--block-size"), QStringLiteral("x")},
      {QStringLiteral("--usb-latency-ms"), QStringLiteral("256")},
  };
  for (const QStringList& args : cases) {
    QProcess run;
    run.start(QStringLiteral(FK_BOARDSIM_PATH), args);
    // These calls must end by themselves. A simulator that accepted the value would go on serving
    // its terminal and run into this limit.
    ASSERT_TRUE(run.waitForFinished(5000)) << args.join(' ').toStdString();
    EXPECT_EQ(run.exitCode(), 2) << args.join(' ').toStdString();
    EXPECT_TRUE(run.readAllStandardError().startsWith("boardsim: ")) << args.join(' ').toStdString();
    EXPECT_TRUE(run.readAllStandardOutput().isEmpty()) << "no terminal is served";
  }
}

// Arguments that do not fit the options at all: Qt's words for them, exit code 1.
TEST_F(Boardsim, refusesArgumentsThatFitNoOption) {
  // The cases also settle which complaint wins: an unknown option comes before --help, and an
  // unexpected value before an unknown option. In "-bc" the bundled c lacks its value, and the
  // message names the bundle as it was typed.
  const struct {
    QStringList args;
    const char* err;
  } cases[] = {
      {{"--bogus"}, "boardsim: Unknown option 'bogus'.\n"},
      {{"-Z", "--silent", "--bogus=1"}, "boardsim: Unknown options: Z, bogus.\n"},
      {{"-bZ", "--help"}, "boardsim: Unknown option 'Z'.\n"},
      {{"--silent", "--controller"}, "boardsim: Missing value after '--controller'.\n"},
      {{"-bc"}, "boardsim: Missing value after '-bc'.\n"},
      {{"--bogus", "--silent=1"}, "boardsim: Unexpected value after '--silent'.\n"},
  };
  for (const auto& c : cases) {
    QProcess run;
    run.start(QStringLiteral(FK_BOARDSIM_PATH), c.args);
    ASSERT_TRUE(run.waitForFinished(5000)) << c.args.join(' ').toStdString();
    EXPECT_EQ(run.exitCode(), 1) << c.args.join(' ').toStdString();
    // The whole error text is compared, so a second message or an added usage text would fail too.
    EXPECT_EQ(run.readAllStandardError().toStdString(), c.err);
    EXPECT_TRUE(run.readAllStandardOutput().isEmpty()) << "no terminal is served";
  }
}

TEST_F(Boardsim, helpListsTheOptions) {
  QProcess help;
  // Started directly and not through start(), which would take the first line of the help for the
  // path of a terminal.
  help.start(QStringLiteral(FK_BOARDSIM_PATH), {QStringLiteral("--help")});
  ASSERT_TRUE(help.waitForFinished(5000));
  const QByteArray text = help.readAllStandardOutput();
  for (const char* option : {"--controller", "--bootloader", "--compat", "--no-pacing", "--silent",
                             "--noise", "--foreign-bootloader", "--no-block-mode", "--block-size",
                             "--device-code", "--fail-after", "--readback-differs", "--flash-out",
                             "--eeprom-out", "--sets-out", "--link", "--usb-latency-ms"})
    EXPECT_TRUE(text.contains(option)) << option;
}

}  // namespace
