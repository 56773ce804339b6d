// "FLASH Bootloader (ISP)..." in the main window, offscreen: with a stand-in avrdude in a
// scratch program folder, and with Debian's avrdude against boardsim on a pseudo-terminal.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <random>

#include <csignal>

#include "AppRig.h"
#include "StandInAvrdude.h"
#include "app/AppTexts.h"
#include "app/BootloaderIsp.h"
#include "app/ComLed.h"
#include "app/PortComboBox.h"
#include "sim/SimFiles.h"
#include "Mnemonic.h"

// Clicks the ISP button of the main window and follows a whole run: the file comes from the queued
// dialog answer, the tool's port is closed, avrdude runs as a child process, and its end brings
// the port and the caption back. The IspButton tests write a shell script as avrdude before the
// click; one that contains go waits there until release(). The other two tests run the installed
// avrdude against a boardsim process and skip when either cannot be had. Outcomes are read from
// terminal rows, colours, caption, port and questions. PrintTo is global because gtest looks it up
// by QString's namespace.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace fk::test {
namespace {

// The terminal's ordinary output; errors and a stop are in kLightRed, and a good verdict is in
// yellow, 255, 255, 0.
const QColor kGreen(0, 255, 0);
const QColor kLightRed(255, 80, 80);

// Everything the terminal holds, scrolled-off lines first, trailing blanks dropped.
QStringList TerminalLines(TerminalPane& t) {
  QStringList all;
  // With the scrolled-off lines in front, an index counts from the oldest line held and does not
  // shift when the screen scrolls.
  for (std::size_t i = 0; i < t.scrollbackCount(); ++i) all << t.scrollbackText(i);
  for (int r = 0; r < TerminalPane::kRows; ++r) all << t.rowText(r);
  // Rows are filled up with blanks to the right, so they must be cut before a row can equal the
  // plain text. A wrapped text loses a blank that falls on the last column.
  for (QString& l : all)
    while (l.endsWith(u' ')) l.chop(1);
  return all;
}

// Signal 0 sends nothing and only asks whether the process can be signalled. The pid must be above
// 0, since kill takes 0 and negative numbers for process groups; a pid that was never written thus
// counts as not gone. An ended child counts as there until its parent has collected it.
bool ProcessGone(qint64 pid) { return pid > 0 && ::kill(pid_t(pid), 0) != 0; }

class IspButton : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.buildWithSim(QStringLiteral("SIM"));
    rig.startToTerminal();
    // The tests check that the port comes back after a run, which means something only if it was
    // open before. A failure here keeps the test body from running.
    ASSERT_TRUE(port().isOpen());
    // The folder is given as the job's only place; the other two stay empty, so a user's own
    // configuration has no say.
    rig.main().isp().job().places() = AvrdudePlaces{avrdude.dir(), {}, {}};
    // The tool's port is the simulated board, which avrdude cannot reach: the programmer
    // has a port of its own.
    WriteTestFile(avrdude.path(QStringLiteral("avrdude_programmer.txt")),
                  "[avrdude-config]\nPort=/dev/ttyS9\n");
  }

  BoardPort& port() { return rig.windows->port; }
  QPushButton& button() { return *child<QPushButton>(rig.main(), "Button1"); }
  // The caption is the state: this text when nothing runs, "! STOP !" during a run. ShownText is
  // compared so that the mnemonic does not matter.
  bool idle() { return ShownText(button().text()) == QStringLiteral("FLASH Bootloader (ISP)..."); }
  // avrdude's output and its end arrive through the event loop, so waiting has to keep events
  // running. The result is false when the time is up.
  bool waitIdle(int ms = 30000) {
    return WaitForEvents([this] { return idle(); }, ms);
  }

  QStringList lines() { return TerminalLines(rig.term()); }
  // The rows are joined with line breaks, so a text that wraps at column 80 is not found; such
  // texts are compared by joining the rows without a break.
  bool shows(const QString& text) { return lines().join(u'\n').contains(text); }
  // Row and colour of the first visible row that starts with text.
  QColor colourOf(const QString& text) {
    TerminalPane& t = rig.term();
    for (int r = 0; r < TerminalPane::kRows; ++r)
      if (t.rowText(r).startsWith(text)) return t.foregroundAt(r, 0);
    // An invalid colour equals none of the expected ones, so a missing row fails the colour check
    // too.
    return {};
  }
  // A file the dialog will answer with.
  QString chooseFile(const QString& relative) {
    // The content is just the end record of an Intel HEX file. It is the same for each file, so
    // whatever the tool says differently about two files comes from their names.
    const QString path = WriteTestFile(files.filePath(relative), ":00000001FF\n");
    // Queue one file for each click that is to start a run; with none queued the dialog counts as
    // cancelled.
    rig.dialogs.files << path;
    return path;
  }

  AppRig rig;
  StandInAvrdude avrdude;
  QTemporaryDir files;
};

TEST_F(IspButton, errorOutputStreamsIntoTheTerminalItsErrorsInLightRedThenTheVerdict) {
  // The script holds at go between its two outputs, so the test can look at the terminal in the
  // middle of the run. The second output contains an empty line, which counts as a row below.
  avrdude.write(
      QStringLiteral("printf 'Teil eins\\n' >&2\necho STDOUT-HIDDEN\ngo\n"
                     "printf 'avrdude error: Teil zwei\\n\\navrdude done.  Thank you.\\n' >&2\n"
                     "exit 1\n"));
  const QString file = chooseFile(QStringLiteral("kit/fc.hex"));
  button().click();

  // Checked without waiting: the caption changes and the port closes within the click itself.
  EXPECT_EQ(ShownText(button().text()), QStringLiteral("! STOP !"));
  EXPECT_FALSE(port().isOpen()) << "a programmer on the same port needs it";
  // The script is still held at go here, so the text is shown as it arrives and not when avrdude
  // ends.
  ASSERT_TRUE(WaitForEvents([this] { return shows(QStringLiteral("Teil eins")); }));
  EXPECT_TRUE(rig.main().isp().job().running());
  EXPECT_EQ(colourOf(QStringLiteral("Teil eins")), kGreen);
  avrdude.release();
  ASSERT_TRUE(waitIdle());

  const QStringList all = lines();
  // The parameter backup comes first, then avrdude's command line on a line of its own.
  EXPECT_TRUE(all.value(1).startsWith(QStringLiteral("Parameter gesichert / parameters saved: ")));
  // indexOf with a regular expression has to match the whole line, hence the closing .* in the
  // pattern.
  const qsizetype at = all.indexOf(QRegularExpression(QStringLiteral("avrdude\\.exe .*")));
  ASSERT_GT(at, 0) << all.join(u'\n').toStdString();
  // 80 columns: the command line wraps once.
  EXPECT_EQ(all.value(at) + all.value(at + 1),
            QStringLiteral("avrdude.exe -c ponyser -P /dev/ttyS9  -p m644 -U "
                           "flash:w:fc.hex -u -U lfuse:w:0xff:m -U hfuse:w:0xdf:m "
                           "-U efuse:w:0xfd:m"));
  // Column 80 falls inside lfuse:w:0xff:m, right after 0x, so the two joined rows lose no blank.
  EXPECT_EQ(colourOf(QStringLiteral("avrdude.exe")), kGreen);
  // Each of avrdude's lines starts at the left edge.
  EXPECT_EQ(all.value(at + 2), QStringLiteral("Teil eins"));
  EXPECT_EQ(all.value(at + 3), QStringLiteral("avrdude error: Teil zwei"));
  EXPECT_EQ(colourOf(QStringLiteral("avrdude error: Teil zwei")), kLightRed);
  // Row at + 4 is the empty line of the script, so the thanks stand at + 5 and the verdict at + 6.
  EXPECT_EQ(all.value(at + 5), QStringLiteral("avrdude done.  Thank you."));
  EXPECT_EQ(colourOf(QStringLiteral("avrdude done.")), kGreen);
  // avrdude's exit code is the verdict.
  EXPECT_EQ(all.value(at + 6), QStringLiteral("FEHLER (avrdude Code 1)"));
  EXPECT_EQ(colourOf(QStringLiteral("FEHLER (avrdude Code 1)")), kLightRed);
  // Standard output is dropped; only the error output reaches the terminal.
  EXPECT_FALSE(shows(QStringLiteral("STDOUT-HIDDEN")));
  EXPECT_TRUE(port().isOpen());
  // The folder of the chosen file is remembered.
  EXPECT_EQ(rig.main().bootloaderDir(), QFileInfo(file).absolutePath());
  // A failed run is told in the terminal alone, without a box.
  EXPECT_TRUE(rig.dialogs.asked.empty());
}

// "Debug...", the EEPROM reset, the update, the LED and the port list would all open the
// port under avrdude (and poll the board on its line): they are off, and do nothing if
// called, until avrdude has ended.
TEST_F(IspButton, nothingOpensThePortWhileAvrdudeRuns) {
  // Held at go, so the controls can be examined during the run for as long as needed.
  avrdude.write(QStringLiteral("printf 'warte\\n' >&2\ngo\nexit 0\n"));
  chooseFile(QStringLiteral("fc.hex"));
  button().click();
  ASSERT_TRUE(WaitForEvents([this] { return shows(QStringLiteral("warte")); }));
  TFMain& w = rig.main();
  const std::vector<QWidget*> opening = {child<QPushButton>(w, "BDebug"),
                                         child<QPushButton>(w, "BReset"),
                                         child<QPushButton>(w, "Button2"),
                                         child<fk::ComLed>(w, "ComLed1"),
                                         child<fk::PortComboBox>(w, "ComComboBox1")};
  for (QWidget* c : opening) EXPECT_FALSE(c->isEnabled()) << c->metaObject()->className();
  EXPECT_TRUE(button().isEnabled()) << "it is the stop";
  // Called directly, because a disabled control takes no click and the handlers' own check would
  // go untested.
  w.BDebugClick();
  w.ComLed1Click();
  w.InitEeprom();
  w.BFirmwareupdateClick();
  EXPECT_FALSE(port().isOpen());
  EXPECT_TRUE(rig.dialogs.asked.empty());

  avrdude.release();
  ASSERT_TRUE(waitIdle());
  for (QWidget* c : opening) EXPECT_TRUE(c->isEnabled()) << c->metaObject()->className();
  EXPECT_TRUE(port().isOpen());
  // filter looks for the text anywhere in a line, so OK must stand in one line of the whole
  // output.
  EXPECT_EQ(lines().filter(QStringLiteral("OK")).size(), 1);
  EXPECT_EQ(colourOf(QStringLiteral("OK")), QColor(255, 255, 0));
}

TEST_F(IspButton, theSimulatedBoardIsRefusedWithAClearLine) {
  // Without this file no programmer port is named, and the tool's own port is used, which here is
  // SIM.
  QFile::remove(avrdude.path(QStringLiteral("avrdude_programmer.txt")));
  avrdude.write(QStringLiteral("exit 0"));
  chooseFile(QStringLiteral("fc.hex"));
  button().click();
  // No waiting is needed: the refusal happens within the click, before a process is started.
  EXPECT_TRUE(idle());
  EXPECT_TRUE(avrdude.args().isEmpty()) << "avrdude is not started";
  // Long lines wrap at 80 columns.
  EXPECT_TRUE(lines().join(QString()).contains(
      QStringLiteral("FEHLER: \"SIM\" ist das simulierte Board in diesem Programm, avrdude "
                     "erreicht es nicht.")))
      << lines().join(u'\n').toStdString();
  EXPECT_EQ(colourOf(QStringLiteral("FEHLER: \"SIM\"")), kLightRed);
  EXPECT_TRUE(shows(QStringLiteral("boardsim")));
  EXPECT_TRUE(port().isOpen());
  EXPECT_TRUE(child<QPushButton>(rig.main(), "BDebug")->isEnabled());
}

// avrdude on a terminal without modem lines writes an error line per bit it toggles.
TEST_F(IspButton, afterAStopUnderHeavyOutputAbbruchIsTheLastLine) {
  // The loop never ends by itself, so only the stop can end this run.
  avrdude.write(
      QStringLiteral("while :; do printf 'avrdude OS error: ioctl(\"TIOCMGET\"): "
                     "Inappropriate ioctl for device\\n' >&2; done"));
  chooseFile(QStringLiteral("fc.hex"));
  button().click();
  // More than 200 scrolled-off lines show that output is in full flow when the stop comes.
  ASSERT_TRUE(WaitForEvents([this] { return rig.term().scrollbackCount() > 200; }));
  button().click();
  ASSERT_TRUE(waitIdle());
  // Whatever was still on its way is not shown after it.
  WaitForEvents([] { return false; }, 300);
  // The screen has empty rows below the last text; they are removed so that back() is the last
  // line written.
  QStringList all = lines();
  while (!all.isEmpty() && all.back().isEmpty()) all.removeLast();
  ASSERT_FALSE(all.isEmpty());
  EXPECT_EQ(all.back(), QStringLiteral("ABBRUCH."));
  EXPECT_EQ(colourOf(QStringLiteral("ABBRUCH.")), kLightRed);
  EXPECT_EQ(colourOf(QStringLiteral("avrdude OS error")), kLightRed);
  EXPECT_TRUE(port().isOpen());
}

TEST_F(IspButton, stopEndsASilentAvrdudeAtOnceAndTheButtonAndPortComeBack) {
  // release() is never called, so the script stays at go and "weiter" could appear only if the
  // stop failed to end it.
  avrdude.write(QStringLiteral("printf 'warte\\n' >&2\ngo\nprintf 'weiter\\n' >&2\n"));
  chooseFile(QStringLiteral("Bootloader/Boot_MEGA8.hex"));
  button().click();
  ASSERT_TRUE(WaitForEvents([this] { return shows(QStringLiteral("warte")); }));
  // The name of the file gives this line, since its content is the same as in the other tests.
  EXPECT_EQ(colourOf(QStringLiteral("Datei: BOOTLOADER für Antrieb")), kLightRed);

  button().click();
  // No events run between the click and this line: the message and the reopened port come from the
  // stop itself, before the process's end has been handled.
  EXPECT_TRUE(shows(QStringLiteral("ABBRUCH.")));
  EXPECT_EQ(colourOf(QStringLiteral("ABBRUCH.")), kLightRed);
  EXPECT_TRUE(port().isOpen()) << "opened again by the stop itself";
  ASSERT_TRUE(waitIdle());
  EXPECT_TRUE(ProcessGone(avrdude.pid()));
  EXPECT_FALSE(shows(QStringLiteral("weiter")));
  EXPECT_TRUE(port().isOpen());
}

TEST_F(IspButton, missingAvrdudeGivesTheBoxAndTheButtonAndPortComeBack) {
  // No script was written, so the program folder holds no avrdude.
  chooseFile(QStringLiteral("fc.hex"));
  button().click();
  ASSERT_EQ(rig.dialogs.asked.size(), 1u);
  EXPECT_EQ(rig.dialogs.asked[0].caption, QStringLiteral("FEHLER"));
  EXPECT_EQ(rig.dialogs.asked[0].text, QStringLiteral("Datei 'avrdude.exe' nicht gefunden!"));
  EXPECT_TRUE(idle());
  EXPECT_TRUE(port().isOpen());
  // The box names only the file; the terminal gives the full path where it was looked for.
  EXPECT_TRUE(shows(QDir(avrdude.dir()).filePath(QStringLiteral("avrdude"))))
      << lines().join(u'\n').toStdString();

  // Cancelling the dialog starts nothing and leaves the port alone.
  button().click();
  // No file is queued for this click, and the count staying at 1 shows that no second box came.
  EXPECT_EQ(rig.dialogs.asked.size(), 1u);
  EXPECT_TRUE(idle());
  EXPECT_TRUE(port().isOpen());
}

// The adapter pulled while avrdude has the port: avrdude says so in its own words, and the
// tool, coming back to reopen the port, names why it cannot, once, also when the run is
// stopped (the stop and the run's end both reopen). The LED opens it once it is back.
TEST_F(IspButton, portGoneWhenAvrdudeEndsIsToldOnceAndTheLedOpensItWhenBack) {
  // Both rounds share one rig, so the questions are cleared at the top and the board is put back
  // at the end.
  for (const bool stop : {false, true}) {
    SCOPED_TRACE(stop ? "stopped" : "avrdude fails");
    rig.dialogs.asked.clear();
    avrdude.write(stop ? QStringLiteral("printf 'warte\\n' >&2\ngo\n")
                       : QStringLiteral("printf 'avrdude: ser_recv(): read error: Input/output "
                                        "error\\n' >&2\nexit 1"));
    chooseFile(QStringLiteral("fc.hex"));
    button().click();
    ASSERT_FALSE(port().isOpen());
    // Pulled only after the click, since saving the parameters still needs the board. No events
    // run in between, so the end of even a very short run is handled with the board gone.
    rig.sim->board().knobs().loseAfterBytes = 0;  // pulled
    if (stop) {
      ASSERT_TRUE(WaitForEvents([this] { return shows(QStringLiteral("warte")); }));
      button().click();
    }
    ASSERT_TRUE(waitIdle());
    if (!stop) {
      EXPECT_TRUE(shows(QStringLiteral("avrdude: ser_recv(): read error: Input/output error")));
    }
    ASSERT_EQ(rig.dialogs.asked.size(), 1u);
    EXPECT_EQ(rig.dialogs.asked[0].text,
              QStringLiteral("SIM nicht gefunden / no such port: the adapter is pulled."));
    EXPECT_FALSE(port().isOpen());
    EXPECT_FALSE(child<fk::ComLed>(rig.main(), "ComLed1")->isLit());
    EXPECT_TRUE(button().isEnabled());

    rig.sim->board().knobs().loseAfterBytes = -1;  // back
    rig.main().ComLed1Click();
    EXPECT_TRUE(port().isOpen());
    // Opening the returned port asks nothing more; the one box is still the one from the failed
    // reopening.
    EXPECT_EQ(rig.dialogs.asked.size(), 1u);
  }
}

TEST_F(IspButton, fileNameWithBlanksAndQuotesReachesAvrdudeAsOneArgument) {
  avrdude.write(QStringLiteral("exit 0"));
  // Blanks and both kinds of quotes would split or change the name if the command passed through a
  // shell or were cut at blanks.
  chooseFile(QStringLiteral("my kit/fc \"neu\" 'v2'.hex"));
  button().click();
  ASSERT_TRUE(waitIdle());
  // The argument holds the name without its folder "my kit"; the first line read below shows that
  // avrdude still finds the file.
  EXPECT_TRUE(avrdude.args().contains(QStringLiteral("flash:w:fc \"neu\" 'v2'.hex")))
      << avrdude.args().join(u'|').toStdString();
  EXPECT_EQ(avrdude.fileFirstLine(), QStringLiteral(":00000001FF"));
  EXPECT_TRUE(port().isOpen());
}

TEST_F(IspButton, closingTheWindowEndsAvrdudeAndLeavesThePortClosed) {
  avrdude.write(QStringLiteral("printf 'warte\\n' >&2\ngo\n"));
  chooseFile(QStringLiteral("fc.hex"));
  button().click();
  ASSERT_TRUE(WaitForEvents([this] { return shows(QStringLiteral("warte")); }));
  // Read while the script is running, because the window is closed next and the process with it.
  const qint64 pid = avrdude.pid();
  rig.main().close();
  // Both have to hold: the job no longer counts as running, and the process itself has gone.
  ASSERT_TRUE(WaitForEvents([&] { return !rig.main().isp().job().running() && ProcessGone(pid); }));
  // Unlike a stop, closing the window does not open the port again.
  EXPECT_FALSE(port().isOpen());
}

// The sets are saved while the board still answers on the tool's port; a backup that cannot
// be written asks, No being the default, and No runs no avrdude. A closed port gets no backup.
TEST_F(IspButton, theSetsAreSavedFirstAndARefusedBackupAsksBeforeAvrdudeRuns) {
  QTemporaryDir home;
  // Kept for the end of the test; a null value means the variable was not set, which differs from
  // set but empty.
  const QByteArray oldHome = qgetenv("XDG_DATA_HOME");
  // The data folder, and the backups in it, follow this variable, so the test can count what one
  // run writes.
  qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
  avrdude.write(QStringLiteral("exit 0"));
  chooseFile(QStringLiteral("fc.hex"));
  button().click();
  ASSERT_TRUE(waitIdle());
  const QString backups =
      home.filePath(QStringLiteral("FlugkreiselToolTests/app_isp_tests/backups"));
  const QStringList runs = QDir(backups).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  ASSERT_EQ(runs.size(), 1) << backups.toStdString();
  EXPECT_EQ(QDir(backups + u'/' + runs[0]).entryList(QDir::Files).size(), 5);
  EXPECT_FALSE(avrdude.args().isEmpty());

  // A plain file where the data folder should be: no folder can be made below it, so the backup
  // has to fail.
  const QString inTheWay = WriteTestFile(files.filePath(QStringLiteral("a-file")), "x");
  qputenv("XDG_DATA_HOME", inTheWay.toLocal8Bit());
  // Left by the first run; once removed, arguments found later can only come from a new start of
  // avrdude.
  QFile::remove(avrdude.path(QStringLiteral("args")));
  rig.dialogs.asked.clear();
  chooseFile(QStringLiteral("fc.hex"));
  button().click();
  ASSERT_EQ(rig.dialogs.asked.size(), 1u);
  EXPECT_EQ(rig.dialogs.asked[0].caption, QStringLiteral("Hinweis"));
  EXPECT_EQ(rig.dialogs.asked[0].buttons, DlgButtons::YesNoDefaultNo);
  // Idle without waiting: after No the click returns with nothing started.
  EXPECT_TRUE(idle());
  EXPECT_TRUE(avrdude.args().isEmpty()) << "avrdude was started";
  EXPECT_TRUE(port().isOpen());
  EXPECT_TRUE(shows(QStringLiteral("FEHLER: Parameter nicht gesichert (Ordner nicht anlegbar")));
  EXPECT_TRUE(shows(QStringLiteral("ABBRUCH.")));

  // The LED closes the port that was left open above.
  rig.main().ComLed1Click();
  ASSERT_FALSE(port().isOpen());
  rig.dialogs.asked.clear();
  chooseFile(QStringLiteral("fc.hex"));
  button().click();
  ASSERT_TRUE(waitIdle());
  // XDG_DATA_HOME still names the plain file, so a tried backup would have asked again; no
  // question means that none was tried.
  EXPECT_TRUE(rig.dialogs.asked.empty());
  EXPECT_FALSE(avrdude.args().isEmpty());
  EXPECT_EQ(lines().value(1),
            QStringLiteral(
                "Keine Sicherung der Parameter (Port geschlossen) / no backup of the parameters"));
  // Put back for later tests in the same process; null means it was unset before.
  if (oldHome.isNull()) qunsetenv("XDG_DATA_HOME");
  else qputenv("XDG_DATA_HOME", oldHome);
}

// Debian's avrdude as the programmer, boardsim's bootloader as the board.
TEST(IspWithAvrdude, writesTheFileIntoTheSimulatedFlashAndShowsAvrdudesProgress) {
  const QString avrdude = QStandardPaths::findExecutable(QStringLiteral("avrdude"));
  if (avrdude.isEmpty()) GTEST_SKIP() << "avrdude is not installed (scripts/deps.sh test)";
  QTemporaryDir dir;
  const QString flashOut = dir.filePath(QStringLiteral("flash.bin"));
  QProcess sim;
  sim.start(QStringLiteral(FK_BOARDSIM_PATH),
            {QStringLiteral("--bootloader"), QStringLiteral("--flash-out"), flashOut});
  ASSERT_TRUE(sim.waitForStarted(5000));
  // boardsim's first line names its pseudo-terminal. The wait also ends when the process does,
  // which leaves the line empty and skips the test.
  ASSERT_TRUE(WaitForEvents([&] { return sim.canReadLine() || sim.state() != QProcess::Running; }));
  const QString pty = QString::fromLocal8Bit(sim.readLine()).trimmed();
  if (pty.isEmpty()) GTEST_SKIP() << "no pseudo-terminal here";

  // The fixed seed gives the same image in each run.
  std::mt19937 rng(7);
  std::vector<std::uint8_t> image(3000);
  // The remainder lies in 0 to 254, never 0xFF, the value of erased flash, so a byte that was not
  // written cannot pass for a written one.
  for (auto& b : image) b = static_cast<std::uint8_t>(rng() % 255);
  const QString program = dir.filePath(QStringLiteral("program"));
  WriteTestFile(program + QStringLiteral("/avrdude_programmer.txt"),
                "[avrdude-config]\nProgrammer=avr109\nPort=" + pty.toUtf8() +
                    "\nParameter=-b 57600\n");
  const QString file =
      WriteTestFile(dir.filePath(QStringLiteral("fw/fc.hex")), sim::ToIntelHex(image));

  AppRig rig;
  rig.buildWithSim(QStringLiteral("SIM"));
  rig.startToTerminal();
  AvrdudePlaces places = AvrdudePlaces::ForThisProgram();
  places.programDir = program;
  // Cleared so that a configuration of the user cannot override the file written above.
  places.userConfigDir.clear();
  rig.main().isp().job().places() = places;
  rig.dialogs.files << file;
  child<QPushButton>(rig.main(), "Button1")->click();
  ASSERT_EQ(ShownText(child<QPushButton>(rig.main(), "Button1")->text()),
            QStringLiteral("! STOP !"));
  ASSERT_TRUE(WaitForEvents(
      [&] {
        return child<QPushButton>(rig.main(), "Button1")->text() == texts::app::IspButtonCaption();
      },
      90000));
  // With a port such as /dev/pts/3 the command line up to fc.hex takes 70 columns, so it stands in
  // one row and can be found in the joined text.
  const QString text = TerminalLines(rig.term()).join(u'\n');
  EXPECT_TRUE(
      text.contains(QStringLiteral("-c avr109 -P %1 -b 57600 -p m644 -U flash:w:fc.hex").arg(pty)))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Writing | ####"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("3000 bytes of flash verified"))) << text.toStdString();
  EXPECT_TRUE(rig.windows->port.isOpen());

  sim.terminate();
  ASSERT_TRUE(WaitForEvents([&] { return sim.state() == QProcess::NotRunning; }, 10000));
  // Opened only after boardsim has ended, when its flash file is finished.
  QFile f(flashOut);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Only the first 3000 bytes belong to the image; the file may be longer.
  EXPECT_EQ(f.readAll().left(3000), QByteArray(reinterpret_cast<const char*>(image.data()), 3000));
}

// Debian's avrdude against boardsim once more: a file name with a colon (which avrdude splits
// "-U" at) flashes and gets "OK"; a board of another controller gets avrdude's error in light
// red and "FEHLER" with avrdude's code, though avrdude says "Thank you." after both. A
// bootloader cannot write fuses (avrdude: " ***failed;"), so the good run does not verify them.
TEST(IspWithAvrdude, aNameWithAColonFlashesAndAnotherControllerIsAnError) {
  const QString avrdude = QStandardPaths::findExecutable(QStringLiteral("avrdude"));
  if (avrdude.isEmpty()) GTEST_SKIP() << "avrdude is not installed (scripts/deps.sh test)";
  // One run each: the controller boardsim plays, the file and extra avrdude parameters, and the
  // verdict and red line expected in the terminal.
  struct Case {
    const char* name;
    const char* controller;
    const char* file;
    const char* parameter;
    const char* verdict;
    const char* errorLine;  // a line avrdude writes, in light red
  };
  // The good run has a red line too: the failed fuse writes are shown as errors, yet exit code 0
  // still gives OK. The verdict follows the exit code, not the lines.
  const Case cases[] = {
      {"colon", "m644", "fw/fc:v2.hex", "-b 57600 -V", "OK", " ***failed;"},
      {"wrongController", "m32", "fw/fc.hex", "-b 57600", "FEHLER (avrdude Code 1)",
       "avrdude error: expected signature for ATmega644 is 1E 96 09"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    QProcess sim;
    const QString flashOut = dir.filePath(QStringLiteral("flash.bin"));
    sim.start(QStringLiteral(FK_BOARDSIM_PATH),
              {QStringLiteral("--bootloader"), QStringLiteral("--no-pacing"), QStringLiteral("-c"),
               QString::fromUtf8(c.controller), QStringLiteral("--flash-out"), flashOut});
    ASSERT_TRUE(sim.waitForStarted(5000));
    ASSERT_TRUE(
        WaitForEvents([&] { return sim.canReadLine() || sim.state() != QProcess::Running; }));
    const QString pty = QString::fromLocal8Bit(sim.readLine()).trimmed();
    if (pty.isEmpty()) GTEST_SKIP() << "no pseudo-terminal here";
    const QString program = dir.filePath(QStringLiteral("program"));
    WriteTestFile(program + QStringLiteral("/avrdude_programmer.txt"),
                  "[avrdude-config]\nProgrammer=avr109\nPort=" + pty.toUtf8() +
                      "\nParameter=" + QByteArray(c.parameter) + "\n");
    // 0x5A differs from erased flash, so the 600 bytes compared at the end must really have been
    // written.
    const std::vector<std::uint8_t> image(600, 0x5A);
    const QString file =
        WriteTestFile(dir.filePath(QString::fromUtf8(c.file)), sim::ToIntelHex(image));

    AppRig rig;
    rig.buildWithSim(QStringLiteral("SIM"));
    rig.startToTerminal();
    AvrdudePlaces places = AvrdudePlaces::ForThisProgram();
    places.programDir = program;
    places.userConfigDir.clear();
    rig.main().isp().job().places() = places;
    rig.dialogs.files << file;
    child<QPushButton>(rig.main(), "Button1")->click();
    ASSERT_TRUE(WaitForEvents(
        [&] {
          return child<QPushButton>(rig.main(), "Button1")->text() == texts::app::IspButtonCaption();
        },
        90000));
    const QStringList all = TerminalLines(rig.term());
    const QString text = all.join(u'\n');
    TerminalPane& t = rig.term();
    // The fixture's colourOf is not at hand in a plain TEST, so the same search over the visible
    // rows is repeated here.
    auto colourOf = [&t](const QString& start) {
      for (int r = 0; r < TerminalPane::kRows; ++r)
        if (t.rowText(r).startsWith(start)) return t.foregroundAt(r, 0);
      return QColor();
    };
    // The verdict stands on the line after avrdude's last words.
    const qsizetype thanks = all.lastIndexOf(QStringLiteral("avrdude done.  Thank you."));
    ASSERT_GE(thanks, 0) << text.toStdString();
    // All rows after the thanks are joined and the separators removed, so empty rows vanish: "OK",
    // "", "" becomes "OK||" and then "OK". A further line of text would make the comparison fail.
    EXPECT_EQ(all.mid(thanks + 1).join(u'|').remove(u'|'), QString::fromUtf8(c.verdict))
        << text.toStdString();
    const bool ok = QByteArray(c.verdict) == "OK";
    EXPECT_EQ(colourOf(QString::fromUtf8(c.verdict)), ok ? QColor(255, 255, 0) : kLightRed);
    EXPECT_EQ(colourOf(QString::fromUtf8(c.errorLine)), kLightRed) << text.toStdString();
    EXPECT_EQ(colourOf(QStringLiteral("avrdude done.")), kGreen);
    sim.terminate();
    ASSERT_TRUE(WaitForEvents([&] { return sim.state() == QProcess::NotRunning; }, 10000));
    // With the wrong controller avrdude gives up at the signature, so the flash is compared for
    // the good run alone.
    if (ok) {
      QFile f(flashOut);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      EXPECT_EQ(f.readAll().left(600), QByteArray(600, 0x5A));
    }
  }
}

}  // namespace
}  // namespace fk::test
