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
  ASSERT_EQ(cli::RunHeadlessCommand({"--encode-hcx", path("in.hex"), path("out.hcx")}), 0);

  QFile out(path("out.hcx"));
  ASSERT_TRUE(out.open(QIODevice::ReadOnly));
  EXPECT_FALSE(out.readAll().contains(":03001000"));

  auto image = std::make_unique<FirmwareImage>();
  test::RecordingTerminal terminal;
  ASSERT_TRUE(ReadHexFile(path("out.hcx"), *image, terminal, true));
  EXPECT_EQ(terminal.text(), QStringLiteral("\n\rLese Datei...OK"));
  EXPECT_EQ(image->ProgramSize, 0x13u);
  EXPECT_EQ(image->flash[0x12], 0x33);
}

TEST_F(EncodeHcxCommandTest, failuresExitNonZeroAndWriteNothing) {
  write("in.hex", kHex);
  EXPECT_EQ(cli::RunHeadlessCommand({"--encode-hcx", path("missing.hex"), path("a.hcx")}), 1);
  EXPECT_FALSE(QFile::exists(path("a.hcx")));
  EXPECT_EQ(cli::RunHeadlessCommand({"--encode-hcx", path("in.hex"), path("no/such/b.hcx")}), 1);
  EXPECT_EQ(cli::RunHeadlessCommand({"--encode-hcx", path("in.hex")}), 2);
  EXPECT_EQ(cli::RunHeadlessCommand({"--encode-hcx", path("in.hex"), path("c.hcx"), "x"}), 2);
  EXPECT_FALSE(QFile::exists(path("c.hcx")));
}

TEST_F(EncodeHcxCommandTest, otherArgumentsAreNoHeadlessCommand) {
  EXPECT_EQ(cli::RunHeadlessCommand({}), -1);
  EXPECT_EQ(cli::RunHeadlessCommand({"/no_fk"}), -1);
}
