// avrdude as a child process, played by a stand-in script: error output in pieces as it
// comes, standard output discarded, stopping while it is silent, and what it is given.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "Recorders.h"
#include "StandInAvrdude.h"
#include "firmware/AvrdudePlaces.h"
#include "firmware/IspFlashJob.h"

namespace fk::test {
namespace {


// Runs a real IspFlashJob against the script and records its signals. The job is declared after
// the terminal, the dialogs and the folders because its constructor takes them, and members are
// built in the order of declaration.
class IspJob : public ::testing::Test {
 protected:
  // The third, empty entry is the list of further folders to search. Leaving it empty keeps an
  // avrdude installed on the machine from being found instead of the script.
  IspJob() : job_(terminal_, dialogs_, AvrdudePlaces{avrdude_.dir(), userDir_.path(), {}}) {
    QObject::connect(&job_, &IspFlashJob::errorOutput,
                     [this](const QByteArray& piece) { pieces_ << piece; });
    // The exit code starts as -1 and ended_ as false, so a test can tell a child that ended with 0
    // from one that never reported its end.
    QObject::connect(&job_, &IspFlashJob::ended, [this](int code, bool crashed) {
      ended_ = true;
      exitCode_ = code;
      crashed_ = crashed;
    });
  }
  // Waits by way of the event loop, since the flag is set by a signal of the job; a plain sleep
  // would keep it from being delivered.
  bool waitEnded() { return WaitForEvents([this] { return ended_; }); }
  // Joins without a separator and so restores the byte stream. Where the pieces are split depends
  // on timing, hence tests search or compare the joined output.
  QByteArray output() const { return pieces_.join(); }

  StandInAvrdude avrdude_;
  QTemporaryDir userDir_;
  QTemporaryDir files_;
  RecordingTerminal terminal_;
  ScriptedDialogs dialogs_;
  IspFlashJob job_;
  QList<QByteArray> pieces_;
  bool ended_ = false;
  int exitCode_ = -1;
  bool crashed_ = false;
};

TEST_F(IspJob, errorOutputComesAsItIsWrittenInPiecesOfAtMost255Bytes) {
  const QByteArray big(1000, 'x');
  // The script writes one line, then halts at "go" until release() is called, and only then writes
  // the 1000 bytes and exits with 3. The halt makes the order certain: the first line can be seen
  // while the child is bound to be still running.
  avrdude_.write(QStringLiteral("printf 'erstes Stück\\n' >&2\n"
                                "echo STDOUT-HIDDEN\n"
                                "go\n"
                                "printf '%1' >&2\n"
                                "exit 3\n")
                     .arg(QString::fromLatin1(big)));
  const QString file = WriteTestFile(files_.filePath("fc.hex"), ":00000001FF\n");
  ASSERT_TRUE(job_.start(file, QStringLiteral("ttyUSB0")));

  ASSERT_TRUE(WaitForEvents([this] { return output().contains("erstes"); }));
  EXPECT_TRUE(job_.running()) << "the first piece arrived while the child still ran";
  avrdude_.release();
  ASSERT_TRUE(waitEnded());
  EXPECT_EQ(exitCode_, 3);
  EXPECT_FALSE(crashed_);
  // The literal is split after \xBC because a hex escape takes in every hex digit that follows,
  // and the "c" of "ck" is one.
  EXPECT_EQ(output(), QByteArray("erstes St\xC3\xBC" "ck\n") + big);
  // The 1000 bytes in one go need at least four pieces, as three of 255 hold only 765. Together
  // with the exact comparison above, this shows that splitting loses nothing.
  for (const QByteArray& p : pieces_) EXPECT_LE(p.size(), 255);
  EXPECT_FALSE(output().contains("STDOUT-HIDDEN"));
  EXPECT_TRUE(dialogs_.asked.empty());
}

TEST_F(IspJob, stopEndsASilentChildAtOnce) {
  // Nobody calls release() here, so the child sits silently at "go" and would not end by itself.
  // Stopping must therefore work without waiting for output.
  avrdude_.write(QStringLiteral("printf 'warte\\n' >&2\ngo\nprintf 'never\\n' >&2\n"));
  const QString file = WriteTestFile(files_.filePath("fc.hex"), ":00000001FF\n");
  ASSERT_TRUE(job_.start(file, QStringLiteral("ttyUSB0")));
  ASSERT_TRUE(WaitForEvents([this] { return output().contains("warte"); }));
  job_.stop();
  ASSERT_TRUE(waitEnded());
  // A stopped child is reported as crashed, not as ended with an exit code, so a receiver of the
  // signal can tell the two apart.
  EXPECT_TRUE(crashed_);
  EXPECT_FALSE(output().contains("never"));
  EXPECT_FALSE(job_.running());
}

TEST_F(IspJob, childGetsTheFileByItsBareNameInAPrivateFolderThatIsRemovedAfterwards) {
  avrdude_.write(QStringLiteral("exit 0"));
  // A file of the same name in the program folder is the user's and stays as it is.
  WriteTestFile(avrdude_.path("my \"Boot\" file's.hex"), "user's own\n");
  // The quotes in Parameter group words: 'my conf' has to reach the child as one argument without
  // its quotes.
  WriteTestFile(avrdude_.path("avrdude_programmer.txt"),
            "[avrdude-config]\nProgrammer=avr109\nParameter=-b 57600 -C 'my conf'\n");
  // The blank, the double quotes and the apostrophe would each break a command line put together
  // for a shell; here the name must arrive as part of a single argument. The folder name is the
  // only place in this input that mentions a controller, and the arguments below expect m644p.
  const QString file =
      WriteTestFile(files_.filePath("MEGA644P kit/my \"Boot\" file's.hex"), ":00000001FF\n");
  ASSERT_TRUE(job_.start(file, QStringLiteral("ttyUSB0")));
  ASSERT_TRUE(waitEnded());

  const QStringList expected = {"-c", "avr109", "-P", "/dev/ttyUSB0", "-b", "57600", "-C",
                                "my conf", "-p", "m644p", "-U", "flash:w:my \"Boot\" file's.hex",
                                "-u", "-U", "lfuse:w:0xff:m", "-U", "hfuse:w:0xdc:m", "-U",
                                "efuse:w:0xfd:m"};
  EXPECT_EQ(avrdude_.args(), expected);
  EXPECT_EQ(avrdude_.fileFirstLine(), QStringLiteral(":00000001FF"));
  EXPECT_NE(QDir(avrdude_.cwd()).canonicalPath(), QDir(avrdude_.dir()).canonicalPath());
  EXPECT_FALSE(QFileInfo::exists(avrdude_.cwd())) << "the working folder is removed";
  QFile own(avrdude_.path("my \"Boot\" file's.hex"));
  ASSERT_TRUE(own.open(QIODevice::ReadOnly));
  EXPECT_EQ(own.readAll(), QByteArray("user's own\n"));

  EXPECT_EQ(terminal_.pieces.at(0).color, TermColor::LightRed);
  EXPECT_EQ(terminal_.pieces.at(0).text, QStringLiteral("Datei: BOOTLOADER für Steuer-Kern\n\r"));
  // The line in the terminal is for reading only: it says avrdude.exe and keeps the quotes as
  // configured, while the child is started with the separate arguments compared above.
  EXPECT_EQ(terminal_.pieces.at(1).color, TermColor::Green);
  EXPECT_EQ(terminal_.pieces.at(1).text,
            QStringLiteral("avrdude.exe -c avr109 -P /dev/ttyUSB0 -b 57600 -C 'my conf' -p m644p "
                           "-U flash:w:my \"Boot\" file's.hex -u -U lfuse:w:0xff:m -U "
                           "hfuse:w:0xdc:m -U efuse:w:0xfd:m\n\r"));
  EXPECT_EQ(terminal_.color, TermColor::White);
}

TEST_F(IspJob, missingProgramGivesTheBoxAndNamesWhereItLooked) {
  const QString file = WriteTestFile(files_.filePath("fc.hex"), ":00000001FF\n");
  // No script has been written yet, so the program folder is empty and there is nothing to start.
  // The box has a fixed text; the folder that was searched is named only in the terminal.
  EXPECT_FALSE(job_.start(file, QStringLiteral("ttyUSB0")));
  ASSERT_EQ(dialogs_.asked.size(), 1u);
  EXPECT_EQ(dialogs_.asked[0].caption, QStringLiteral("FEHLER"));
  EXPECT_EQ(dialogs_.asked[0].text, QStringLiteral("Datei 'avrdude.exe' nicht gefunden!"));
  EXPECT_EQ(dialogs_.asked[0].icon, DlgIcon::None);
  EXPECT_TRUE(terminal_.text().contains(QDir(avrdude_.dir()).filePath("avrdude")));
  EXPECT_FALSE(QFileInfo::exists(job_.workFolder()));
  EXPECT_FALSE(ended_);

  // A file that is there but cannot be run is no better.
  WriteTestFile(avrdude_.path("avrdude"), "not a program\n");
  // Sets the execute bit, so a look at the permissions finds nothing wrong and the failure shows
  // only when the file is actually started.
  QFile(avrdude_.path("avrdude")).setPermissions(QFile::ReadOwner | QFile::WriteOwner |
                                                 QFile::ExeOwner);
  EXPECT_FALSE(job_.start(file, QStringLiteral("ttyUSB0")));
  EXPECT_EQ(dialogs_.asked.size(), 2u);
}

// A FIFO chosen as the file, or standing where the configuration is, is refused at once: the
// copy would wait for a writer for ever, and avrdude is not started.
TEST_F(IspJob, aFileOrConfigurationThatIsNoRegularFileIsRefusedWithoutStartingAvrdude) {
  avrdude_.write(QStringLiteral("exit 0"));
  const QString fifo = files_.filePath("pipe.hex");
  // Mode 0600 lets the owner read and write it, so the refusal is due to the kind of file and not
  // to missing rights.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  EXPECT_FALSE(job_.start(fifo, QStringLiteral("ttyUSB0")));
  EXPECT_TRUE(terminal_.text().contains(fifo + QStringLiteral(" ist keine gewöhnliche Datei")))
      << terminal_.text().toStdString();

  const QString file = WriteTestFile(files_.filePath("fc.hex"), ":00000001FF\n");
  // This time the chosen file is a proper one, which leaves the configuration as the only reason
  // to refuse.
  ASSERT_EQ(::mkfifo(QFile::encodeName(avrdude_.path("avrdude_programmer.txt")).constData(), 0600), 0);
  EXPECT_FALSE(job_.start(file, QStringLiteral("ttyUSB0")));
  EXPECT_TRUE(terminal_.text().contains(QStringLiteral("avrdude_programmer.txt ist keine gewöhnliche Datei")))
      << terminal_.text().toStdString();
  // The script notes its arguments when it runs, so an empty list proves that neither attempt
  // started it. Both refusals go to the terminal and open no box.
  EXPECT_TRUE(avrdude_.args().isEmpty());
  EXPECT_TRUE(dialogs_.asked.empty());
  EXPECT_FALSE(ended_);
}

TEST(AvrdudePlacesTest, programFolderFirstThenPathAndUserFolderForTheConfiguration) {
  // Both folders exist from the start, but a program appears in them only with write(). That lets
  // the test add the places one by one and watch the preferred one take over.
  StandInAvrdude inProgram, onPath;
  QTemporaryDir user;
  onPath.write(QStringLiteral("exit 0"));
  AvrdudePlaces places{inProgram.dir(), user.path(), {onPath.dir()}};
  EXPECT_EQ(places.findProgram(), QDir(onPath.dir()).filePath("avrdude"));
  inProgram.write(QStringLiteral("exit 0"));
  EXPECT_EQ(places.findProgram(), QDir(inProgram.dir()).filePath("avrdude"));

  // The configuration has its own order: the user folder serves as long as the program folder has
  // none, and the program folder wins as soon as it does. An empty file is enough to be found.
  EXPECT_TRUE(places.findConfig().isEmpty());
  WriteTestFile(QDir(user.path()).filePath("avrdude_programmer.txt"), "");
  EXPECT_EQ(places.findConfig(), QDir(user.path()).filePath("avrdude_programmer.txt"));
  WriteTestFile(inProgram.path("avrdude_programmer.txt"), "");
  EXPECT_EQ(places.findConfig(), inProgram.path("avrdude_programmer.txt"));

  // A bare name gets /dev/ in front; a full path is passed through unchanged.
  EXPECT_EQ(AvrdudePlaces::PortPath(QStringLiteral("ttyUSB0")), QStringLiteral("/dev/ttyUSB0"));
  EXPECT_EQ(AvrdudePlaces::PortPath(QStringLiteral("/dev/pts/3")), QStringLiteral("/dev/pts/3"));
}

}  // namespace
}  // namespace fk::test
