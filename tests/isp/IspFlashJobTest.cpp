// avrdude as a child process, played by a stand-in script: error output in pieces as it
// comes, standard output discarded, stopping while it is silent, and what it is given.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "InLanguage.h"
#include "Recorders.h"
#include "StandInAvrdude.h"
#include "isp/AvrdudePlaces.h"
#include "isp/IspFlashJob.h"

namespace fk::test {
namespace {

// Runs the flash job against a shell script standing where avrdude would be, in temporary folders,
// and records what the job emits, prints and asks. A test usually writes the script's body and any
// configuration, calls start(), then turns the event loop until the ended signal sets the flag
// that waitEnded() watches. A `go` line in the script holds the child until release(), so a test
// can look at the job in mid-run. Refused starts show in the return value instead and leave that
// flag unset. The last test uses no job and checks only the lookup of folders and port paths.
class IspJob : public ::testing::Test {
 protected:
  // job_ is built from the terminal, the dialogs and the folder paths, so those members must stay
  // declared above it. The empty third list is the search path: an avrdude installed on the
  // machine running the tests can't be found by accident.
  IspJob() : job_(terminal_, dialogs_, AvrdudePlaces{avrdude_.dir(), userDir_.path(), {}}) {
    QObject::connect(&job_, &IspFlashJob::errorOutput,
                     [this](const QByteArray& piece) { pieces_ << piece; });
    QObject::connect(&job_, &IspFlashJob::text, [this](const QString& text, bool error) {
      spans_.push_back({text, error});
    });
    QObject::connect(&job_, &IspFlashJob::ended, [this](int code, bool crashed) {
      ended_ = true;
      exitCode_ = code;
      crashed_ = crashed;
    });
  }
  // Nothing here resets ended_. A test that starts the job a second time must set it back to false
  // first, or this returns at once with the result of the earlier run.
  bool waitEnded() {
    return WaitForEvents([this] { return ended_; });
  }
  // Joining the pieces keeps the checks independent of where the output happened to be cut.
  QByteArray output() const { return pieces_.join(); }

  StandInAvrdude avrdude_;
  QTemporaryDir userDir_;
  QTemporaryDir files_;
  RecordingTerminal terminal_;
  ScriptedDialogs dialogs_;
  IspFlashJob job_;
  QList<QByteArray> pieces_;
  std::vector<AvrdudeOutput::Span> spans_;
  bool ended_ = false;
  int exitCode_ = -1;
  bool crashed_ = false;
};

TEST_F(IspJob, errorOutputComesAsItIsWrittenInPiecesOfAtMost255Bytes) {
  // 1000 bytes with a limit of 255 need at least four pieces, so the size check below can't pass
  // on one short piece.
  const QByteArray big(1000, 'x');
  avrdude_.write(QStringLiteral("printf 'erstes Stück\\n' >&2\n"
                                "echo STDOUT-HIDDEN\n"
                                "go\n"
                                "printf '%1' >&2\n"
                                "exit 3\n")
                     .arg(QString::fromLatin1(big)));
  const QString file = WriteTestFile(files_.filePath("fc.hex"), ":00000001FF\n");
  ASSERT_TRUE(job_.start(file, QStringLiteral("ttyUSB0")));

  // The child is now held at `go`, so running() below doesn't depend on timing. Only the first
  // word is awaited, since a piece may end in the middle of the line.
  ASSERT_TRUE(WaitForEvents([this] { return output().contains("erstes"); }));
  EXPECT_TRUE(job_.running()) << "the first piece arrived while the child still ran";
  avrdude_.release();
  ASSERT_TRUE(waitEnded());
  EXPECT_EQ(exitCode_, 3);
  EXPECT_FALSE(crashed_);
  // The signal carries raw UTF-8, in which ü is two bytes. The literal is split after \xBC because
  // the following "c" is a hex digit and would be read as part of the escape.
  EXPECT_EQ(output(), QByteArray("erstes St\xC3\xBC"
                                 "ck\n") +
                          big);
  for (const QByteArray& p : pieces_) EXPECT_LE(p.size(), 255);
  EXPECT_FALSE(output().contains("STDOUT-HIDDEN"));
  EXPECT_TRUE(dialogs_.asked.empty());
}

TEST_F(IspJob, stopEndsASilentChildAtOnce) {
  // Nobody calls release() in this test, so the child stays silent at `go` and the run can only
  // end through stop(). The first line is there to show that the child has got that far.
  avrdude_.write(QStringLiteral("printf 'warte\\n' >&2\ngo\nprintf 'never\\n' >&2\n"));
  const QString file = WriteTestFile(files_.filePath("fc.hex"), ":00000001FF\n");
  ASSERT_TRUE(job_.start(file, QStringLiteral("ttyUSB0")));
  ASSERT_TRUE(WaitForEvents([this] { return output().contains("warte"); }));
  job_.stop();
  ASSERT_TRUE(waitEnded());
  // The child is ended from outside and returns no exit code of its own, which the job reports as
  // a crash.
  EXPECT_TRUE(crashed_);
  EXPECT_FALSE(output().contains("never"));
  EXPECT_FALSE(job_.running());
}

TEST_F(IspJob, childGetsTheFileByItsBareNameInAPrivateFolderThatIsRemovedAfterwards) {
  avrdude_.write(QStringLiteral("exit 0"));
  // A file of the same name in the program folder is the user's and stays as it is.
  WriteTestFile(avrdude_.path("my \"Boot\" file's.hex"), "user's own\n");
  // The parameter line is split as a shell would split it: the quotes hold "my conf" together as
  // one argument and are gone from the list expected below. There is no Port entry, so the port
  // given to start() is used.
  WriteTestFile(avrdude_.path("avrdude_programmer.txt"),
                "[avrdude-config]\nProgrammer=avr109\nParameter=-b 57600 -C 'my conf'\n");
  // The chip name stands in the folder, not in the file name, and matches the m644p expected
  // below. The double quotes, the spaces and the apostrophe would break the name if a shell ever
  // read it.
  const QString file =
      WriteTestFile(files_.filePath("MEGA644P kit/my \"Boot\" file's.hex"), ":00000001FF\n");
  ASSERT_TRUE(job_.start(file, QStringLiteral("ttyUSB0")));
  ASSERT_TRUE(waitEnded());

  // One list entry is one argument, so the file name with its spaces and quotes must arrive as a
  // single entry. The configured options come between the port and the part.
  const QStringList expected = {"-c",
                                "avr109",
                                "-P",
                                "/dev/ttyUSB0",
                                "-b",
                                "57600",
                                "-C",
                                "my conf",
                                "-p",
                                "m644p",
                                "-U",
                                "flash:w:my \"Boot\" file's.hex",
                                "-u",
                                "-U",
                                "lfuse:w:0xff:m",
                                "-U",
                                "hfuse:w:0xdc:m",
                                "-U",
                                "efuse:w:0xfd:m"};
  EXPECT_EQ(avrdude_.args(), expected);
  // The script read this line while it ran, which shows that the bare name could be opened from
  // its working folder, although that folder is gone by now.
  EXPECT_EQ(avrdude_.fileFirstLine(), QStringLiteral(":00000001FF"));
  EXPECT_NE(QDir(avrdude_.cwd()).canonicalPath(), QDir(avrdude_.dir()).canonicalPath());
  EXPECT_FALSE(QFileInfo::exists(avrdude_.cwd())) << "the working folder is removed";
  // Had the job copied the file into the program folder, this file of the same name would now hold
  // the hex record.
  QFile own(avrdude_.path("my \"Boot\" file's.hex"));
  ASSERT_TRUE(own.open(QIODevice::ReadOnly));
  EXPECT_EQ(own.readAll(), QByteArray("user's own\n"));

  EXPECT_EQ(terminal_.pieces.at(0).color, TermColor::LightRed);
  EXPECT_EQ(terminal_.pieces.at(0).text, QStringLiteral("Datei: BOOTLOADER für Steuer-Kern\n\r"));
  EXPECT_EQ(terminal_.pieces.at(1).color, TermColor::Green);
  // This is text for the reader, not what the child is given: the argument with a space is put in
  // quotes again, while the file name appears as it is.
  EXPECT_EQ(terminal_.pieces.at(1).text,
            QStringLiteral("avrdude.exe -c avr109 -P /dev/ttyUSB0 -b 57600 -C 'my conf' -p m644p "
                           "-U flash:w:my \"Boot\" file's.hex -u -U lfuse:w:0xff:m -U "
                           "hfuse:w:0xdc:m -U efuse:w:0xfd:m\n\r"));
  EXPECT_EQ(terminal_.color, TermColor::White);
}

TEST_F(IspJob, missingProgramGivesTheBoxAndNamesWhereItLooked) {
  const QString file = WriteTestFile(files_.filePath("fc.hex"), ":00000001FF\n");
  // No script has been written yet, so the program folder holds no avrdude and the lookup has
  // nowhere else to go.
  EXPECT_FALSE(job_.start(file, QStringLiteral("ttyUSB0")));
  ASSERT_EQ(dialogs_.asked.size(), 1u);
  EXPECT_EQ(dialogs_.asked[0].caption, QStringLiteral("FEHLER"));
  EXPECT_EQ(dialogs_.asked[0].text, QStringLiteral("Datei 'avrdude.exe' nicht gefunden!"));
  EXPECT_EQ(dialogs_.asked[0].icon, DlgIcon::None);
  EXPECT_TRUE(terminal_.text().contains(QDir(avrdude_.dir()).filePath("avrdude")));
  // A refused start leaves no working folder behind, and the caller learns of it from the return
  // value alone, as ended is not emitted.
  EXPECT_FALSE(QFileInfo::exists(job_.workFolder()));
  EXPECT_FALSE(ended_);

  // A file that is there but cannot be run is no better.
  WriteTestFile(avrdude_.path("avrdude"), "not a program\n");
  // With the owner's execute bit set, the file passes for a program by its permissions; its
  // content is what can't be run. A second box brings the count to two.
  QFile(avrdude_.path("avrdude"))
      .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_FALSE(job_.start(file, QStringLiteral("ttyUSB0")));
  EXPECT_EQ(dialogs_.asked.size(), 2u);
}

// A FIFO chosen as the file, or standing where the configuration is, is refused at once: the
// copy would wait for a writer for ever, and avrdude is not started.
TEST_F(IspJob, aFileOrConfigurationThatIsNoRegularFileIsRefusedWithoutStartingAvrdude) {
  // The script is in place, so a refusal below can't come from a missing program.
  avrdude_.write(QStringLiteral("exit 0"));
  const QString fifo = files_.filePath("pipe.hex");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  EXPECT_FALSE(job_.start(fifo, QStringLiteral("ttyUSB0")));
  EXPECT_TRUE(terminal_.text().contains(fifo + QStringLiteral(" ist keine gewöhnliche Datei")))
      << terminal_.text().toStdString();

  // The hex file is a regular one this time, which leaves the FIFO in the configuration's place as
  // the only reason to refuse.
  const QString file = WriteTestFile(files_.filePath("fc.hex"), ":00000001FF\n");
  ASSERT_EQ(::mkfifo(QFile::encodeName(avrdude_.path("avrdude_programmer.txt")).constData(), 0600),
            0);
  EXPECT_FALSE(job_.start(file, QStringLiteral("ttyUSB0")));
  EXPECT_TRUE(terminal_.text().contains(
      QStringLiteral("avrdude_programmer.txt ist keine gewöhnliche Datei")))
      << terminal_.text().toStdString();
  EXPECT_TRUE(avrdude_.args().isEmpty());
  EXPECT_TRUE(dialogs_.asked.empty());
  EXPECT_FALSE(ended_);
}

// avrdude says "Thank you." after every run; only its exit code tells success from failure.
TEST_F(IspJob, verdictFollowsTheExitCodeAndErrorLinesAreMarked) {
  struct Case {
    const char* name;
    const char* body;
    const char* verdict;
  };
  // A verdict follows directly when the output ended with a line break; in the last row it didn't,
  // so "\n\r" comes first to put OK on its own line. In the row before, the child kills itself and
  // has no exit code, for which -1 is shown.
  const Case cases[] = {
      {"ok",
       "printf 'avrdude: 3000 bytes of flash verified\\n\\navrdude done.  Thank you.\\n\\n' >&2",
       "<Y>OK</Y>"},
      {"failed",
       "printf 'avrdude error: expected signature for ATmega644 is 1E 96 09\\n        double check "
       "chip or use -F to override this check\\n\\navrdude done.  Thank you.\\n\\n' >&2\nexit 1",
       "<R>FEHLER (avrdude Code 1)</R>"},
      {"killed", "printf 'avrdude: erasing chip\\n' >&2\nkill -9 $$",
       "<R>FEHLER (avrdude Code -1)</R>"},
      {"unfinishedLine", "printf 'avrdude: writing 1 byte lfuse ...' >&2", "<Y>\n\rOK</Y>"},
  };
  const QString file = WriteTestFile(files_.filePath("fc.hex"), ":00000001FF\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same job runs once per row, so what the previous row recorded has to go first.
    terminal_.pieces.clear();
    spans_.clear();
    ended_ = false;
    avrdude_.write(QString::fromUtf8(c.body));
    ASSERT_TRUE(job_.start(file, QStringLiteral("ttyUSB0")));
    ASSERT_TRUE(waitEnded());
    // The command line first, the verdict last, in white again after it.
    const QString all = Tagged(terminal_);
    // Only the end is compared, as the command line and the child's own output come before it.
    EXPECT_TRUE(all.endsWith(QString::fromUtf8(c.verdict))) << all.toStdString();
    EXPECT_EQ(terminal_.color, TermColor::White);
  }
  // The failed run: its error and the indented line below it, nothing else.
  avrdude_.write(QString::fromUtf8(cases[1].body));
  spans_.clear();
  ended_ = false;
  ASSERT_TRUE(job_.start(file, QStringLiteral("ttyUSB0")));
  ASSERT_TRUE(waitEnded());
  QString errors, others;
  // Sorting the text by its flag shows where an error stops: the indented line still belongs to
  // it, but the empty line after that does not, so the other text begins with "\n".
  for (const auto& span : spans_) (span.error ? errors : others) += span.text;
  EXPECT_EQ(errors, QStringLiteral("avrdude error: expected signature for ATmega644 is 1E 96 09\n"
                                   "        double check chip or use -F to override this check\n"));
  EXPECT_EQ(others, QStringLiteral("\navrdude done.  Thank you.\n\n"));
}

TEST_F(IspJob, inEnglishTheBootloaderLineTheVerdictAndTheBoxReadInEnglish) {
  // The object lives to the end of the test, so both the run that fails and the start that is
  // refused happen in English.
  InLanguage english(Language::English);
  avrdude_.write(QStringLiteral("printf 'avrdude: 0 bytes of flash written\\n' >&2\nexit 1"));
  const QString file = WriteTestFile(files_.filePath("Boot_MEGA644.hex"), ":00000001FF\n");
  ASSERT_TRUE(job_.start(file, QStringLiteral("ttyUSB0")));
  ASSERT_TRUE(waitEnded());
  EXPECT_EQ(terminal_.pieces.at(0).text, QStringLiteral("File: BOOTLOADER for Steuer-Kern\n\r"));
  EXPECT_TRUE(Tagged(terminal_).endsWith(QStringLiteral("<R>ERROR (avrdude code 1)</R>")))
      << Tagged(terminal_).toStdString();

  // Without the script the next start fails in the lookup. The terminal is emptied so that
  // startsWith() sees this start alone; it shows that the bootloader line is printed before the
  // program is looked for.
  QFile::remove(avrdude_.path("avrdude"));
  terminal_.pieces.clear();
  EXPECT_FALSE(job_.start(file, QStringLiteral("ttyUSB0")));
  // One box in all: the earlier run that ended with code 1 told its failure on the terminal only.
  ASSERT_EQ(dialogs_.asked.size(), 1u);
  EXPECT_EQ(dialogs_.asked[0].caption, QStringLiteral("ERROR"));
  EXPECT_EQ(dialogs_.asked[0].text, QStringLiteral("File 'avrdude.exe' not found!"));
  EXPECT_TRUE(terminal_.text().startsWith(QStringLiteral("File: BOOTLOADER for Steuer-Kern\n\r")));
  EXPECT_TRUE(terminal_.text().contains(QStringLiteral("avrdude not found (looked for: ")));
}

// Heavy output (ponyser on a terminal without modem lines writes an error line per bit): what
// was read after the stop is not shown, and no verdict follows the stop.
TEST_F(IspJob, aStopUnderHeavyOutputIsTheLastWord) {
  avrdude_.write(
      QStringLiteral("while :; do printf 'avrdude OS error: ioctl(\"TIOCMGET\"): "
                     "Inappropriate ioctl for device\\n' >&2; done"));
  const QString file = WriteTestFile(files_.filePath("fc.hex"), ":00000001FF\n");
  ASSERT_TRUE(job_.start(file, QStringLiteral("ttyUSB0")));
  // The child never pauses, so after this much output more is very likely on its way when stop()
  // is called.
  ASSERT_TRUE(WaitForEvents([this] { return output().size() > 100000; }));
  job_.stop();
  // The counts are taken after stop() returns and before events run again. Anything still read
  // from the child would arrive during the wait below and raise them.
  const qsizetype shown = pieces_.size();
  const std::size_t lines = spans_.size();
  const std::size_t written = terminal_.pieces.size();
  ASSERT_TRUE(waitEnded());
  EXPECT_TRUE(crashed_);
  EXPECT_EQ(pieces_.size(), shown);
  EXPECT_EQ(spans_.size(), lines);
  EXPECT_EQ(terminal_.pieces.size(), written) << "no verdict after a stop";
  EXPECT_FALSE(job_.running());
}

// The simulated board "SIM" lives in this program: avrdude given /dev/SIM would only fail.
TEST_F(IspJob, aPortInsideThisProgramIsRefusedBeforeAvrdudeStarts) {
  avrdude_.write(QStringLiteral("exit 0"));
  // The job can't know by itself which names belong to this program; it asks this function.
  job_.setInProcessPort([](const QString& name) { return name == QStringLiteral("SIM"); });
  const QString file = WriteTestFile(files_.filePath("fc.hex"), ":00000001FF\n");
  struct Case {
    const char* name;
    QByteArray config;
    const char* selector;
    bool refused;
  };
  // A Port in the configuration wins over the name passed to start(), and the check applies to the
  // winner. So "configured" is refused although ttyUSB0 was passed, and "boardsimConfigured" runs
  // although SIM was passed. An empty configuration leaves the passed name in force.
  const Case cases[] = {
      {"toolsPort", "", "SIM", true},
      {"configured", "[avrdude-config]\nPort=SIM\n", "ttyUSB0", true},
      {"boardsimConfigured", "[avrdude-config]\nPort=/dev/pts/7\n", "SIM", false},
      {"systemPort", "", "ttyUSB0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A record left by an earlier row would make it look as if avrdude had been started in this
    // one.
    QFile::remove(avrdude_.path("args"));
    terminal_.pieces.clear();
    ended_ = false;
    WriteTestFile(avrdude_.path("avrdude_programmer.txt"), c.config);
    EXPECT_EQ(job_.start(file, QString::fromUtf8(c.selector)), !c.refused);
    if (c.refused) {
      EXPECT_EQ(job_.startFailure(), IspFlashJob::StartFailure::InProcessPort);
      EXPECT_FALSE(QFile::exists(avrdude_.path("args"))) << "avrdude is not started";
      EXPECT_TRUE(Tagged(terminal_).endsWith(
          QStringLiteral("<R>FEHLER: \"SIM\" ist das simulierte Board in diesem Programm, avrdude "
                         "erreicht es nicht.\n\rThe simulated board \"SIM\" lives inside this "
                         "program; avrdude cannot reach it. Run boardsim on a pseudo-terminal and "
                         "name its path as Port in avrdude_programmer.txt.\n\r</R>")))
          << Tagged(terminal_).toStdString();
      EXPECT_TRUE(dialogs_.asked.empty());
    } else {
      ASSERT_TRUE(waitEnded());
      // The first row that runs comes after two refusals, so None also shows that a new start
      // clears the old reason.
      EXPECT_EQ(job_.startFailure(), IspFlashJob::StartFailure::None);
    }
  }
}

TEST(AvrdudePlacesTest, programFolderFirstThenPathAndUserFolderForTheConfiguration) {
  StandInAvrdude inProgram, onPath;
  QTemporaryDir user;
  onPath.write(QStringLiteral("exit 0"));
  // The folders are searched anew at each call, so files written later in this test change the
  // answers.
  AvrdudePlaces places{inProgram.dir(), user.path(), {onPath.dir()}};
  EXPECT_EQ(places.findProgram(), QDir(onPath.dir()).filePath("avrdude"));
  // The copy on the search path is still there; the one in the program folder now hides it.
  inProgram.write(QStringLiteral("exit 0"));
  EXPECT_EQ(places.findProgram(), QDir(inProgram.dir()).filePath("avrdude"));

  EXPECT_TRUE(places.findConfig().isEmpty());
  // An empty file is enough, since the lookup goes by presence and not by content.
  WriteTestFile(QDir(user.path()).filePath("avrdude_programmer.txt"), "");
  EXPECT_EQ(places.findConfig(), QDir(user.path()).filePath("avrdude_programmer.txt"));
  WriteTestFile(inProgram.path("avrdude_programmer.txt"), "");
  EXPECT_EQ(places.findConfig(), inProgram.path("avrdude_programmer.txt"));

  // A bare name gets "/dev/" in front, while a full path is passed through unchanged, which lets
  // pseudo-terminals be named.
  EXPECT_EQ(AvrdudePlaces::PortPath(QStringLiteral("ttyUSB0")), QStringLiteral("/dev/ttyUSB0"));
  EXPECT_EQ(AvrdudePlaces::PortPath(QStringLiteral("/dev/pts/3")), QStringLiteral("/dev/pts/3"));
}

}  // namespace
}  // namespace fk::test
