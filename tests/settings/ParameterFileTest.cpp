// The parameter file as "Load..." and "Save..." see it, and the INI editor under it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "settings/IniFile.h"
#include "settings/ParameterFile.h"
#include "SettingsRig.h"

using namespace fk;

namespace {

// A scratch folder per test. Files are opened without text mode, so line ends reach the disk and
// come back byte for byte.
struct Files {
  QTemporaryDir dir;
  QString path(const QString& name = QStringLiteral("p.fkp")) const { return dir.filePath(name); }
  // The local QFile closes when the function returns, so the text is on disk before the caller
  // uses the path.
  QString write(const QByteArray& text, const QString& name = QStringLiteral("p.fkp")) const {
    QFile f(path(name));
    f.open(QIODevice::WriteOnly);
    f.write(text);
    return path(name);
  }
  QByteArray read(const QString& name = QStringLiteral("p.fkp")) const {
    QFile f(path(name));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }
};

// Takes the starting set by value and returns it after the load. The result of Load is not passed
// on, so a refused file shows up as the starting set unchanged.
ParameterSet Loaded(const QString& path, ParameterSet start = {}) {
  ParameterFile::Load(path, start);
  return start;
}

TEST(ParameterFile, saveThenLoadGivesTheSameBytesAndLeavesTheUncarriedBytesAlone) {
  Files f;
  ParameterSet saved = test::Distinct("Elf Zeichen");
  // 253 and 255 lie at the top of the byte range and must come back unclamped.
  saved[ParameterSet::Luftdruck_P] = 253;
  saved[ParameterSet::SchubMax] = 255;
  ASSERT_TRUE(ParameterFile::Save(f.path(), saved, nullptr));

  ParameterSet before;
  // A filler that marks each byte the load did not touch.
  before.bytes.fill(0x77);
  const ParameterSet loaded = Loaded(f.path(), before);
  for (std::size_t i = 0; i < ParameterSet::kSize; ++i) {
    // Two areas have no key in the file: Ausrichtung, and the reserved bytes up to the name.
    const bool carried =
        i != ParameterSet::Ausrichtung && !(i >= ParameterSet::Reserved && i < ParameterSet::Name);
    EXPECT_EQ(loaded[i], carried ? saved[i] : 0x77) << "byte " << i;
  }
  EXPECT_EQ(loaded.name(), QStringLiteral("Elf Zeichen"));
}

TEST(ParameterFile, aNameWithOuterBlanksOrQuotesComesBackAsSaved) {
  Files f;
  // A reader that trims blanks or takes off a pair of quotes would turn " Acro" into "Acro", so
  // Save has to write such names in a form that survives it. A lone quote and a single blank are
  // the shortest such names.
  for (const char* name : {" Acro", "Acro ", "'Acro'", "\"A\"", "\"", " "}) {
    SCOPED_TRACE(name);
    ParameterSet saved = test::Distinct(name);
    ASSERT_TRUE(ParameterFile::Save(f.path(), saved, nullptr));
    EXPECT_EQ(Loaded(f.path()).name(), QString::fromLatin1(name));
  }
  // Plain names are written as they are, for other readers of the file.
  ASSERT_TRUE(ParameterFile::Save(f.path(), test::Distinct("A b"), nullptr));
  EXPECT_TRUE(f.read().contains("\r\nName=A b\r\n"));
}

TEST(ParameterFile, aNewFileHasTheSectionsInOrderWithCrlf) {
  Files f;
  ASSERT_TRUE(ParameterFile::Save(f.path(), test::Distinct("A"), nullptr));
  const QByteArray text = f.read();
  EXPECT_TRUE(text.startsWith("[Setup]\r\nName=A\r\nGlobalConfig=5\r\n\r\n[Channels]\r\nGas=8\r\n"));
  // A blank line in CRLF reads "\r\n\r\n", so two adjacent line feeds would mean a missing
  // carriage return.
  EXPECT_FALSE(text.contains("\n\n"));  // CRLF only
  qsizetype at = 0;
  for (const char* s : {"[Setup]", "[Channels]", "[Stick]", "[Altitude]", "[Gyro]", "[Others]",
                        "[User]", "[Camera]", "[Loop]", "[Coupling]"}) {
    const qsizetype next = text.indexOf(s);
    // A missing section gives -1, which is below any earlier position and fails here as well.
    EXPECT_GE(next, at) << s;
    at = next;
  }
  // One '=' for each key, as the name "A" contains none. A key added to or taken from the table
  // changes this number.
  EXPECT_EQ(text.count('='), 49);
}

TEST(ParameterFile, keysTheFileLacksGiveTheDefaults) {
  Files f;
  // Starts from a set full of other values: a byte that Load merely skipped would keep its old
  // value and not match the default.
  const ParameterSet s = Loaded(f.write("[Setup]\r\nName=Nur Name\r\n"), test::Distinct());
  EXPECT_EQ(s.name(), QStringLiteral("Nur Name"));
  for (const ParameterFile::Row& row : ParameterFile::Rows())
    EXPECT_EQ(s[row.byte], row.fallback) << row.section << "/" << row.key;
  // The crossed pairing: Nick 3, Roll 4, Gas 1, Gier 2 in the editor's channel fields.
  EXPECT_EQ(s[ParameterSet::ChannelNick], 3);
  EXPECT_EQ(s[ParameterSet::ChannelRoll], 4);
  EXPECT_EQ(s[ParameterSet::ChannelGas], 1);
  EXPECT_EQ(s[ParameterSet::ChannelGier], 2);
}

// Its defaults would pass for a set: a file that cannot be read, or carries none of the
// table's keys, is refused with its name and the reason, and the set stays as it was.
TEST(ParameterFile, aFileWithoutAKnownKeyOrThatCannotBeReadIsRefused) {
  Files f;
  ASSERT_TRUE(QDir(f.dir.path()).mkdir(QStringLiteral("ordner")));
  // foreign.fkp has a known key under an unknown section, and a known section without keys;
  // neither half is enough by itself. The hex file has no section at all, and the last two paths
  // exist but are not regular files.
  struct Case {
    QString path;
    const char* says;
  } cases[] = {
      {f.write("", QStringLiteral("empty.fkp")), "no known section or key"},
      {f.path(QStringLiteral("missing.fkp")), "file not found"},
      {f.write("[Privat]\r\nGas=1\r\n[Setup]\r\n", QStringLiteral("foreign.fkp")),
       "no known section or key"},
      {f.write(":0300100011223387\r\n:00000001FF\r\n", QStringLiteral("fw.hex")),
       "no known section or key"},
      {f.path(QStringLiteral("ordner")), "is a folder"},
      {QStringLiteral("/dev/null"), "is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    ParameterSet s = test::Distinct("bleibt");
    QString error;
    EXPECT_FALSE(ParameterFile::Load(c.path, s, &error));
    // The set must be untouched after a refusal, so a caller can go on using it.
    EXPECT_EQ(s, test::Distinct("bleibt"));
    EXPECT_TRUE(error.contains(c.path)) << error.toStdString();
    EXPECT_TRUE(error.contains(QLatin1String(c.says))) << error.toStdString();
  }
}

// "Save..." updates a parameter file; a file of another kind is never written into.
TEST(ParameterFile, saveRefusesATargetOfAnotherKind) {
  Files f;
  const QByteArray hex = ":0300100011223387\r\n:00000001FF\r\n";
  const QString firmware = f.write(hex, QStringLiteral("victim.hex"));
  QString error;
  EXPECT_FALSE(ParameterFile::Save(firmware, test::Distinct(), &error));
  EXPECT_TRUE(error.contains(QStringLiteral("is not a parameter file, not replaced")))
      << error.toStdString();
  EXPECT_EQ(f.read(QStringLiteral("victim.hex")), hex);
  // An empty file is taken as a new one.
  EXPECT_TRUE(ParameterFile::Save(f.write("", QStringLiteral("new.fkp")), test::Distinct(), &error));
}

TEST(ParameterFile, keysAreReadAsTheProfileFunctionsReadThem) {
  Files f;
  // Mixes LF, CRLF and bare CR line ends, section and key names in other letter case, and blanks
  // around '='; all of these must be read.
  const QString path = f.write(
      "[setup]\nNAME=Zwanzig Zeichen Name\n"
      "[Camera]\r\nServoNickInvert=5\r\n"
      "[LOOP]\rgaslimit = 0x10 \r"
      "[Channels]\nGas=7\nNick=6\n"
      "[Others]\nMinGas=300\nMaxGas=-1\nCompass-Effect=12abc\nNotGas=\n");
  const ParameterSet s = Loaded(path);
  // Eleven characters fit, so the name ends at "Zwanzig Zei" and a zero follows it in NameEnd.
  EXPECT_EQ(s.name(), QStringLiteral("Zwanzig Zei"));
  EXPECT_EQ(s[ParameterSet::Name + 10], 'i');
  EXPECT_EQ(s[ParameterSet::NameEnd], 0);
  // A flag holds 0 or 1, so the 5 becomes 1.
  EXPECT_EQ(s[ParameterSet::ServoNickInvert], 1);
  EXPECT_EQ(s[ParameterSet::LoopGasLimit], 16);
  EXPECT_EQ(s[ParameterSet::ChannelNick], 7);  // "Gas" holds byte 0, shown as Nick
  EXPECT_EQ(s[ParameterSet::ChannelGas], 6);   // "Nick" holds byte 2, shown as Gas
  EXPECT_EQ(s[ParameterSet::SchubMin], 44);    // the low byte of 300
  // The low byte of -1.
  EXPECT_EQ(s[ParameterSet::SchubMax], 255);
  EXPECT_EQ(s[ParameterSet::KompassWirkung], 128);  // not an integer: the default
  // The key is there but its value is empty, which counts as no number: the default applies.
  EXPECT_EQ(s[ParameterSet::NotSchub], 35);

  ParameterSet back = s;
  // Saving writes the values as they were understood, so the odd spellings are gone from the file:
  // 5 is now 1, and 0x10 is now 16.
  ASSERT_TRUE(ParameterFile::Save(path, back, nullptr));
  const IniFile ini = IniFile::Load(path);
  EXPECT_EQ(ini.readString(QStringLiteral("Camera"), QStringLiteral("ServoNickInvert"), {}),
            QStringLiteral("1"));
  EXPECT_EQ(ini.readString(QStringLiteral("Loop"), QStringLiteral("GasLimit"), {}),
            QStringLiteral("16"));
}

struct IntegerCase {
  const char* name;
  const char* text;
  // Empty when the text is not an integer; the reading code then takes the default.
  std::optional<int> value;
};

class IniInteger : public testing::TestWithParam<IntegerCase> {};

TEST_P(IniInteger, parsesAsTheProfileFunctionsDo) {
  EXPECT_EQ(IniFile::ParseInteger(QString::fromLatin1(GetParam().text)), GetParam().value);
}

// The whole text must be a number: "12abc" gives nothing rather than 12, and a bare "0x" has no
// digits. The last two cases are the limits of a 32-bit int, while 99999999999 lies beyond them
// and is refused instead of wrapped.
INSTANTIATE_TEST_SUITE_P(
    Values, IniInteger,
    testing::Values(IntegerCase{"decimal", "42", 42}, IntegerCase{"blanks", " 42 ", 42},
                    IntegerCase{"plus", "+7", 7}, IntegerCase{"minus", "-1", -1},
                    IntegerCase{"hex", "0x10", 16}, IntegerCase{"hexUpper", "0XfF", 255},
                    IntegerCase{"dollarHex", "$10", 16}, IntegerCase{"minusHex", "-0x10", -16},
                    IntegerCase{"empty", "", std::nullopt},
                    IntegerCase{"letters", "abc", std::nullopt},
                    IntegerCase{"trailing", "12abc", std::nullopt},
                    IntegerCase{"onlyPrefix", "0x", std::nullopt},
                    IntegerCase{"tooLarge", "99999999999", std::nullopt},
                    IntegerCase{"largest", "2147483647", 2147483647},
                    IntegerCase{"smallest", "-2147483648", std::numeric_limits<int>::min()}),
    [](const testing::TestParamInfo<IntegerCase>& info) { return std::string(info.param.name); });

// A key already present is replaced on its own line and takes the table's spelling, while the
// section header keeps the one it had. New keys go after the section's last line, ahead of the
// blank line, and missing sections are appended at the end.
TEST(ParameterFile, saveKeepsForeignLinesReplacesKeysInPlaceAndAppendsNewOnes) {
  Files f;
  const QString path = f.write(
      "; Kommentar oben\n"
      "[Privat]\nEigenes=1\n\n"
      "[STICK]\nnick_roll-p=1\nExtra=ja\n\n"
      "[Setup]\nName=alt\n");
  ASSERT_TRUE(ParameterFile::Save(path, test::Distinct("Neu"), nullptr));
  const QByteArray text = f.read();
  EXPECT_TRUE(
      text.startsWith("; Kommentar oben\r\n[Privat]\r\nEigenes=1\r\n\r\n[STICK]\r\n"
                      "Nick_Roll-P=35\r\nExtra=ja\r\nNick_Roll-D=36\r\nGier-P=37\r\n\r\n"
                      "[Setup]\r\nName=Neu\r\nGlobalConfig=5\r\n"))
      << text.toStdString();
  EXPECT_EQ(text.count("[Setup]"), 1);
  // Both spellings are counted together: a second header would split the section in two.
  EXPECT_EQ(text.count("[STICK]") + text.count("[Stick]"), 1);
  EXPECT_TRUE(text.contains("\r\n[Coupling]\r\nYawPosFeedback="));
}

TEST(ParameterFile, nameIsWindows1252OnDisk) {
  Files f;
  ParameterSet s;
  s.setName(QStringLiteral("Höhe€"));
  // In Windows-1252 each character takes one byte, so "ö" is byte 1 and "€" byte 4 of the name. In
  // UTF-8 the positions would shift, and Latin-1 has no euro sign.
  EXPECT_EQ(s[ParameterSet::Name + 1], 0xF6);
  EXPECT_EQ(s[ParameterSet::Name + 4], 0x80);
  ASSERT_TRUE(ParameterFile::Save(f.path(), s, nullptr));
  EXPECT_TRUE(f.read().contains("Name=H\xF6he\x80\r\n"));
  EXPECT_EQ(Loaded(f.path()).name(), QStringLiteral("Höhe€"));
}

TEST(ParameterFile, failedSaveLeavesThePreviousFileWholeAndSaysWhy) {
  Files f;
  // The temporary file beside it cannot be made: its name would be too long.
  const QString name = QString(248, QLatin1Char('p')) + QStringLiteral(".fkp");
  const QString path = f.write("[Setup]\r\nName=vorher\r\n", name);
  // Makes sure the long name itself was accepted; otherwise the save would fail for another
  // reason.
  ASSERT_EQ(f.read(name), "[Setup]\r\nName=vorher\r\n");
  QString error;
  EXPECT_FALSE(ParameterFile::Save(path, test::Distinct("nachher"), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(f.read(name), "[Setup]\r\nName=vorher\r\n");
  // One file left means that no temporary file stayed behind.
  EXPECT_EQ(QDir(f.dir.path()).entryList(QDir::Files).size(), 1);
}

}  // namespace
