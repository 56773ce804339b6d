// The avrdude command line: controller and fuses from the path, the configuration file read
// as Windows reads INI files, and the "Parameter" value split as a shell splits words.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "isp/AvrdudeConfig.h"
#include "isp/IspCommandLine.h"
#include "isp/ShellWords.h"

// GoogleTest finds a printer by argument-dependent lookup, so this one has to live in QString's
// own namespace, the global one. Failed comparisons then show readable text in quotes, which makes
// stray blanks at either end visible.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace fk;

namespace {

// The blank in front separates the fuses from the file name. The one at the end counts too: the
// shown line is compared character by character, while splitting with SkipEmptyParts drops it from
// the word list. This set has no efuse.
const char* kBootFusesM8 = " -u -U lfuse:w:0x84:m -U hfuse:w:0xda:m ";
const char* kBootFuses = " -u -U lfuse:w:0xff:m -U hfuse:w:0xdc:m -U efuse:w:0xfd:m";
// Differs from kBootFuses in hfuse alone: 0xdf here, 0xdc there.
const char* kAppFuses = " -u -U lfuse:w:0xff:m -U hfuse:w:0xdf:m -U efuse:w:0xfd:m";
// LineCase::fuses holds positions in this array, so reordering it changes what the cases below
// expect.
const char* kFuses[] = {kBootFusesM8, kBootFuses, kAppFuses};

// One path and "Parameter" value with the command line, fuse set and bootloader kind they must
// lead to.
struct LineCase {
  const char* name;
  const char* path;
  const char* parameter;
  const char* shown;  // after "-c ponyser -P COM1", up to the fuses
  int fuses;          // index into kFuses
  IspCommandLine::Board bootloader;
};

// Names a failing case by its path; without a printer GoogleTest would dump the struct's raw
// bytes.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.path; }

using Board = IspCommandLine::Board;

// "Boot" and "MEGA8" are looked for in the whole path, folders included, and case counts:
// /fw/Bootloader/fc_v1.hex gets the boot fuses, /fw/boot/fc_mega8.hex neither the boot fuses nor
// m8. An empty parameter still leaves the blank on each side of it, hence the two blanks before
// -p.
const LineCase kLines[] = {
    {"Mega8Boot", "/fw/Boot_MEGA8.hex", "", "  -p m8 -U flash:w:Boot_MEGA8.hex", 0, Board::Antrieb},
    {"Mega644PBoot", "/fw/Boot_MEGA644P.hex", "", "  -p m644p -U flash:w:Boot_MEGA644P.hex", 1,
     Board::SteuerKern},
    {"BootOnly", "/fw/Boot_FC.hex", "", "  -p m644 -U flash:w:Boot_FC.hex", 1, Board::SteuerKern},
    {"Mega8", "/fw/BL-Ctrl_MEGA8.hex", "", "  -p m8 -U flash:w:BL-Ctrl_MEGA8.hex", 2, Board::None},
    {"Mega644P", "/fw/FC_MEGA644P.hex", "", "  -p m644p -U flash:w:FC_MEGA644P.hex", 2, Board::None},
    {"Neither", "/fw/fc_v1.hex", "", "  -p m644 -U flash:w:fc_v1.hex", 2, Board::None},
    {"BootloaderFolder", "/fw/Bootloader/fc_v1.hex", "", "  -p m644 -U flash:w:fc_v1.hex", 1,
     Board::SteuerKern},
    {"Mega8FolderWinsOverMega644PFile", "/MEGA8/FC_MEGA644P.hex", "",
     "  -p m8 -U flash:w:FC_MEGA644P.hex", 2, Board::None},
    {"Mega8WithMoreDigits", "/fw/Boot_MEGA88.hex", "", "  -p m8 -U flash:w:Boot_MEGA88.hex", 0,
     Board::Antrieb},
    {"CaseMatters", "/fw/boot/fc_mega8.hex", "", "  -p m644 -U flash:w:fc_mega8.hex", 2,
     Board::None},
    {"ParameterBetweenOneBlankEach", "/fw/fc.hex", "-b 57600",
     " -b 57600 -p m644 -U flash:w:fc.hex", 2, Board::None},
    // avrdude splits at colons: the format after a name with one keeps the name whole.
    {"ColonInNameGetsTheFormat", "/fw:1/fc:v2.hex", "", "  -p m644 -U flash:w:fc:v2.hex:i", 2,
     Board::None},
};

class CommandLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(CommandLine, followsThePathAndTheConfiguration) {
  const LineCase& c = GetParam();
  AvrdudeConfig config;
  // The programmer stays at the config's default, which must be ponyser for the expected text to
  // match.
  config.port = QStringLiteral("COM1");
  config.parameter = QString::fromUtf8(c.parameter);
  const IspCommandLine line = IspCommandLine::Build(QString::fromUtf8(c.path), config);
  const QString shown = QStringLiteral("-c ponyser -P COM1") + QString::fromUtf8(c.shown) +
                        QString::fromUtf8(kFuses[c.fuses]);
  EXPECT_EQ(line.arguments, shown);
  // Nothing here is quoted, so the words avrdude gets are the blank-separated words shown.
  EXPECT_EQ(line.argumentList, shown.split(u' ', Qt::SkipEmptyParts));
  EXPECT_EQ(line.bootloader, c.bootloader);
}

// The name field becomes part of the test's name, so it has to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Paths, CommandLine, ::testing::ValuesIn(kLines),
                         [](const auto& info) { return std::string(info.param.name); });

// Programmer, port and file name each go in as one finished word, blanks and quotes included; the
// parameter alone is split. The shown line adds no quoting, so it cannot be split back into the
// same words, and both forms are checked separately.
TEST(CommandLineWords, settingsAndFileNamesStayOneWordEach) {
  AvrdudeConfig config;
  config.programmer = QStringLiteral("usb asp");
  config.port = QStringLiteral("/dev/serial/by-id/usb-FTDI port");
  // The quotes keep the path with a blank together and vanish from the word. The semicolon ends no
  // command: it stays attached as "-v;" and reboot is just one more argument.
  config.parameter = QStringLiteral("-C \"/opt/my conf/avrdude.conf\" -v; reboot");
  const IspCommandLine line =
      IspCommandLine::Build(QStringLiteral("/home/u/my \"fc\" file's.hex"), config);
  EXPECT_EQ(line.fileName, QStringLiteral("my \"fc\" file's.hex"));
  EXPECT_EQ(line.arguments,
            QStringLiteral("-c usb asp -P /dev/serial/by-id/usb-FTDI port -C \"/opt/my "
                           "conf/avrdude.conf\" -v; reboot -p m644 -U flash:w:my \"fc\" file's.hex") +
                QString::fromUtf8(kAppFuses));
  const QStringList expected = {"-c",
                                "usb asp",
                                "-P",
                                "/dev/serial/by-id/usb-FTDI port",
                                "-C",
                                "/opt/my conf/avrdude.conf",
                                "-v;",
                                "reboot",
                                "-p",
                                "m644",
                                "-U",
                                "flash:w:my \"fc\" file's.hex",
                                "-u",
                                "-U",
                                "lfuse:w:0xff:m",
                                "-U",
                                "hfuse:w:0xdf:m",
                                "-U",
                                "efuse:w:0xfd:m"};
  EXPECT_EQ(line.argumentList, expected);
}

struct WordsCase {
  const char* name;
  const char* line;
  QStringList words;
};

// A backslash escapes a blank, or a double quote inside double quotes, but stays as it is before
// the ordinary letters of C:\avr. Single quotes keep everything literal. Quoted and bare parts
// that touch form one word: pre"mid dle"'post' gives "premid dlepost", and "" gives an empty word.
TEST(ShellWords, splitsAsAShellDoes) {
  const WordsCase cases[] = {
      {"empty", "", {}},
      {"blanksOnly", " \t ", {}},
      {"plain", "-b 57600", {"-b", "57600"}},
      {"extraBlanks", "  -b\t 57600  ", {"-b", "57600"}},
      {"doubleQuoted", "-C \"a b\" -v", {"-C", "a b", "-v"}},
      {"singleQuoted", "-x 'a \"b\" \\c'", {"-x", "a \"b\" \\c"}},
      {"escapedQuoteInDouble", "\"a\\\"b\"", {"a\"b"}},
      {"joinedParts", "pre\"mid dle\"'post'", {"premid dlepost"}},
      {"windowsPath", "-C C:\\avr\\avrdude.conf", {"-C", "C:\\avr\\avrdude.conf"}},
      {"escapedBlank", "a\\ b", {"a b"}},
      {"emptyWord", "-x \"\" y", {"-x", "", "y"}},
      {"unclosedQuoteRunsToEnd", "-C \"a b", {"-C", "a b"}},
      {"noShellMeaning",
       "; rm -rf / | $(x) `y` > z",
       {";", "rm", "-rf", "/", "|", "$(x)", "`y`", ">", "z"}},
  };
  // EXPECT carries on after a failure, so the name tells which case failed.
  for (const WordsCase& c : cases)
    EXPECT_EQ(SplitShellWords(QString::fromUtf8(c.line)), c.words) << c.name;
}

// The input is raw bytes, since a file may be Windows-1252; the expected values are UTF-8.
struct ConfigCase {
  const char* name;
  QByteArray text;
  const char* programmer;
  const char* port;
  const char* parameter;
};

TEST(AvrdudeConfigFile, isReadAsWindowsReadsIniFiles) {
  // A missing key takes its default, but a key with nothing after the equals sign gives an empty
  // value. A repeated section is not merged: Programmer=late is ignored. Enclosing quotes are
  // dropped while the blank inside them stays. In the last case the literal is split after \xFC
  // because the c that follows would otherwise be read as another hex digit.
  const ConfigCase cases[] = {
      {"empty", "", "ponyser", "COM7", ""},
      {"onlyProgrammer", "[avrdude-config]\nProgrammer=stk500v2\n", "stk500v2", "COM7", ""},
      {"caseBlanksAndQuotes",
       "\xEF\xBB\xBF[ AVRDUDE-Config ]\r\n  programmer = usbasp  \r\nPORT=usb\r\nparameter=\"-B 10 \"\r\n",
       "usbasp", "usb", "-B 10 "},
      {"otherSectionsIgnored",
       "[other]\nProgrammer=x\n[avrdude-config]\nPort=COM3\n[more]\nParameter=-v\n", "ponyser",
       "COM3", ""},
      {"firstKeyAndFirstSectionWin",
       "[avrdude-config]\nPort=COM3\nPort=COM4\n[avrdude-config]\nProgrammer=late\n", "ponyser",
       "COM3", ""},
      {"emptyValueIsEmpty", "[avrdude-config]\nPort=\nParameter=-e=1 ;kept\n", "ponyser", "",
       "-e=1 ;kept"},
      {"commentedKeyIgnored", "[avrdude-config]\n;Port=COM9\nProgrammer=avr109\n", "avr109", "COM7",
       ""},
      {"windows1252",
       "[avrdude-config]\nParameter=-C C:\\B\xFC"
       "cher\\a.conf\n",
       "ponyser", "COM7", "-C C:\\Bücher\\a.conf"},
  };
  for (const ConfigCase& c : cases) {
    // COM7 is the fallback port, expected wherever a case has no Port key in the section that
    // counts.
    const AvrdudeConfig config = AvrdudeConfig::Parse(c.text, QStringLiteral("COM7"));
    EXPECT_EQ(config.programmer, QString::fromUtf8(c.programmer)) << c.name;
    EXPECT_EQ(config.port, QString::fromUtf8(c.port)) << c.name;
    EXPECT_EQ(config.parameter, QString::fromUtf8(c.parameter)) << c.name;
  }
}

TEST(AvrdudeConfigFile, missingFileGivesTheDefaultsAndTheFileIsNeverWritten) {
  QTemporaryDir dir;
  const AvrdudeConfig none =
      AvrdudeConfig::Read(dir.filePath("avrdude_programmer.txt"), QStringLiteral("/dev/ttyUSB0"));
  EXPECT_EQ(none.programmer, QStringLiteral("ponyser"));
  EXPECT_EQ(none.port, QStringLiteral("/dev/ttyUSB0"));
  EXPECT_TRUE(none.parameter.isEmpty());
  // Reading a missing file must not create it with the defaults.
  EXPECT_FALSE(QFile::exists(dir.filePath("avrdude_programmer.txt")));

  const QByteArray text = "[avrdude-config]\nProgrammer=avr109\n";
  QFile f(dir.filePath("avrdude_programmer.txt"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
  // Closing flushes QFile's buffer; without it the read by name below could find an empty file.
  f.close();
  EXPECT_EQ(AvrdudeConfig::Read(f.fileName(), {}).programmer, QStringLiteral("avr109"));
  // Reopened to compare the bytes, which shows that Read left an existing file unchanged as well.
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), text);
}

}  // namespace
