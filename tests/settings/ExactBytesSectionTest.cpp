// The section of a parameter file that keeps all 65 bytes as read from the board.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "settings/EditorRules.h"
#include "settings/ExactBytesSection.h"
#include "settings/IniFile.h"
#include "settings/ParameterFile.h"
#include "SettingsRig.h"

using namespace fk;

namespace {

using State = ExactBytesSection::State;

// The fixture behind both tests: one file whose keys hold the set as the editor shows it and whose
// section holds the bytes as the board gave them. Members initialise in this order, so dir has to
// stand before path, and raw is ready when the constructor body copies it.
struct SavedSet {
  SavedSet() {
    shown = raw;
    EditorRules::NormalizeAsEditor(shown);
    EXPECT_TRUE(ParameterFile::Save(path, shown, nullptr, &raw));
  }
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("set3.fkp"));
  const ParameterSet raw = test::AsABoardMayHoldIt(3);
  ParameterSet shown;
};

TEST(ExactBytesSection, keepsEveryByteBesideTheKeysThatOtherReadersSee) {
  SavedSet f;
  // If normalising changed nothing, keys and section would hold the same values and the checks
  // below could not tell one from the other.
  ASSERT_NE(f.shown, f.raw);
  const ExactBytesSection::Found found = ExactBytesSection::Read(IniFile::Load(f.path));
  EXPECT_EQ(found.state, State::Usable);
  EXPECT_EQ(found.bytes, f.raw);

  // "Load..." reads the keys as ever; the section is one it does not know.
  ParameterSet loaded = f.shown;
  // Put out of step on purpose, so the comparison passes only if Load really writes the key back.
  loaded[ParameterSet::Stick_P] = 0;
  ParameterFile::Load(f.path, loaded);
  EXPECT_EQ(loaded, f.shown);
  QFile file(f.path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  // The section must close the file, with CRLF line ends and the 65 bytes as 130 lowercase hex
  // digits.
  EXPECT_TRUE(text.endsWith("\r\n[Board]\r\nBytes=" +
                            QByteArray(reinterpret_cast<const char*>(f.raw.data()), 65).toHex() +
                            "\r\n"))
      << text.constData();
}

TEST(ExactBytesSection, aFileEditedSinceOrWithABrokenSectionGivesItsKeys) {
  // 130 digits, so left(128) in the cases below is one byte short, while left(128) + "zz" has the
  // right length but ends in two characters that are not hex.
  const QString hex = QString::fromLatin1(
      QByteArray(reinterpret_cast<const char*>(test::AsABoardMayHoldIt(3).data()), 65).toHex());
  struct Case {
    const char* name;
    std::function<void(const SavedSet&, IniFile&)> edit;
    State state;
  } cases[] = {
      {"untouched", [](const SavedSet&, IniFile&) {}, State::Usable},
      {"savedAgainUnchanged",  // the editor's "Save..." keeps the section and the keys
       [](const SavedSet& f, IniFile& ini) { ParameterFile::WriteKeys(ini, f.shown); },
       State::Usable},
      {"valueEdited", [](const SavedSet&, IniFile& ini) { ini.writeString("Gyro", "P", "100"); },
       State::Changed},
      {"nameEdited", [](const SavedSet&, IniFile& ini) { ini.writeString("Setup", "Name", "Neu"); },
       State::Changed},
      {"keyRemovedToItsDefault",
       [](const SavedSet&, IniFile& ini) { ini.writeString("Loop", "Config", "x"); },
       State::Changed},
      {"shortened",
       [hex](const SavedSet&, IniFile& ini) { ini.writeString("Board", "Bytes", hex.left(128)); },
       State::Broken},
      {"notHex",
       [hex](const SavedSet&, IniFile& ini) {
         ini.writeString("Board", "Bytes", hex.left(128) + "zz");
       },
       State::Broken},
      {"lettersCaseAndKeyCase",
       [hex](const SavedSet&, IniFile& ini) { ini.writeString("BOARD", "bytes", hex.toUpper()); },
       State::Usable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh file and set for each case, so no edit reaches the next one.
    SavedSet f;
    IniFile ini = IniFile::Load(f.path);
    c.edit(f, ini);
    EXPECT_EQ(ExactBytesSection::Read(ini).state, c.state);
    if (c.state == State::Usable) {
      EXPECT_EQ(ExactBytesSection::Read(ini).bytes, f.raw);
    }
  }
  // A file without the section has its own state, apart from one whose section is there but does
  // not decode.
  EXPECT_EQ(ExactBytesSection::Read(IniFile::FromBytes("[Setup]\r\nName=x\r\n")).state,
            State::Absent);
}

}  // namespace
