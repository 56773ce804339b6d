#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "Recorders.h"
#include "cli/HeadlessCommands.h"
#include "firmware/HexFile.h"

using namespace fk;

namespace {

const QByteArray kHex = ":0300100011223387\r\n:00000001FF\r\n";
// Keys of a store that overrides the build's: the file must be enciphered with these.
const HcxKeys kStoreKeys{QByteArray(72, 'q'), QByteArray(41, 'w')};

int RunHeadless(const QStringList& args) { return cli::RunHeadlessCommand(args, kStoreKeys); }

class EncodeHcxCommandTest : public ::testing::Test {
 protected:
  QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
  void write(const char* name, const QByteArray& content) {
    QFile f(path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
  }
  QTemporaryDir dir;
};

}  // namespace

TEST_F(EncodeHcxCommandTest, writesAFileTheReaderDeciphers) {
  write("in.hex", kHex);
  ASSERT_EQ(RunHeadless({"--encode-hcx", path("in.hex"), path("out.hcx")}), 0);

  QFile out(path("out.hcx"));
  ASSERT_TRUE(out.open(QIODevice::ReadOnly));
  EXPECT_FALSE(out.readAll().contains(":03001000"));

  auto image = std::make_unique<FirmwareImage>();
  test::RecordingTerminal terminal;
  ASSERT_TRUE(ReadHexFile(path("out.hcx"), *image, terminal, true, kStoreKeys));
  EXPECT_EQ(terminal.text(), QStringLiteral("\n\rLese Datei...OK"));
  EXPECT_EQ(image->ProgramSize, 0x13u);
  EXPECT_EQ(image->flash[0x12], 0x33);
  // Not with the build's keys: the command used the keys it was given.
  terminal = test::RecordingTerminal{};
  EXPECT_FALSE(ReadHexFile(path("out.hcx"), *image, terminal, true, HcxKeys::BuildDefaults()));
}

TEST_F(EncodeHcxCommandTest, failuresExitNonZeroAndWriteNothing) {
  write("in.hex", kHex);
  EXPECT_EQ(RunHeadless({"--encode-hcx", path("missing.hex"), path("a.hcx")}), 1);
  EXPECT_FALSE(QFile::exists(path("a.hcx")));
  EXPECT_EQ(RunHeadless({"--encode-hcx", path("in.hex"), path("no/such/b.hcx")}), 1);
  EXPECT_EQ(RunHeadless({"--encode-hcx", path("in.hex")}), 2);
  EXPECT_EQ(RunHeadless({"--encode-hcx", path("in.hex"), path("c.hcx"), "x"}), 2);
  EXPECT_FALSE(QFile::exists(path("c.hcx")));
}

TEST_F(EncodeHcxCommandTest, otherArgumentsAreNoHeadlessCommand) {
  EXPECT_EQ(RunHeadless({}), -1);
  EXPECT_EQ(RunHeadless({"/no_fk"}), -1);
}
