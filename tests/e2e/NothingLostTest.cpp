// Every file the tool writes, written onto a full disk: the write is reported as failed and
// the file's previous content stays whole, with no half-written file beside it.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <sys/mount.h>

#include "HexText.h"
#include "Recorders.h"
#include "app/MainSettings.h"
#include "cli/EncodeHcxCommand.h"
#include "debug/DebugSettings.h"
#include "debug/LegendFile.h"
#include "debug/ScopeFiles.h"
#include "settings/ParameterFile.h"
#include "tests/debug/DebugRig.h"
#include "SettingsRig.h"

namespace fk::test {
namespace {

const QByteArray kBefore = "the previous content, which must survive\r\n";

// A 64 KiB tmpfs (mounting needs root; elsewhere the tests are skipped), filled up once the
// previous files are in place.
class FullDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    if (mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0, "size=64k") != 0)
      GTEST_SKIP() << "cannot mount a small tmpfs here (not root?)";
    mounted_ = true;
  }
  void TearDown() override {
    if (mounted_) umount(QFile::encodeName(dir_.path()).constData());
  }
  QString path(const char* name) const { return dir_.filePath(QLatin1String(name)); }
  QString put(const char* name, const QByteArray& bytes = kBefore) {
    QFile f(path(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    return path(name);
  }
  // Writes filler until the disk refuses one more byte.
  void fill() {
    QFile f(path("filler"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(4096, 'x');
    while (f.write(block) == block.size()) {
    }
    while (f.write("x", 1) == 1) {
    }
  }
  static QByteArray read(const QString& p) {
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  // The folder holds what it held before the write: no temporary file was left behind.
  QStringList entries() const { return QDir(dir_.path()).entryList(QDir::Files, QDir::Name); }

  QTemporaryDir dir_;
  bool mounted_ = false;
};

TEST_F(FullDisk, parameterFileKeepsItsContent) {
  const QByteArray before = "[Setup]\r\nName=vorher\r\n" + kBefore;
  const QString p = put("set.mkp", before);
  fill();
  QString error;
  EXPECT_FALSE(ParameterFile::Save(p, Distinct("Voll"), &error));
  EXPECT_TRUE(error.contains(p)) << error.toStdString();
  EXPECT_TRUE(error.contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << error.toStdString();
  EXPECT_EQ(read(p), before);
  EXPECT_EQ(entries(), (QStringList{QStringLiteral("filler"), QStringLiteral("set.mkp")}));
}

TEST_F(FullDisk, legendFileKeepsItsContent) {
  const QString p = put("legend.txt");
  fill();
  SeriesTitles titles;
  for (int i = 0; i < int(titles.size()); ++i)
    titles[std::size_t(i)] = QStringLiteral("Kanal%1").arg(i);
  QString error;
  EXPECT_FALSE(LegendFile::Write(p, titles, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(read(p), kBefore);
  EXPECT_EQ(entries(), (QStringList{QStringLiteral("filler"), QStringLiteral("legend.txt")}));
}

TEST_F(FullDisk, hcxOutputKeepsItsContentAndTheCommandFails) {
  QTemporaryDir in;
  const QString hex = in.filePath(QStringLiteral("fw.hex"));
  QFile h(hex);
  ASSERT_TRUE(h.open(QIODevice::WriteOnly));
  h.write(HexText(QByteArray(4000, char(0x5A))));
  h.close();
  const QByteArray before = "b2xkZXIgSW5oYWx0\r\n";  // Base64, as such a file holds
  const QString p = put("fw.hcx", before);
  fill();
  EXPECT_NE(cli::EncodeHcxCommand(hex, p, HcxKeys::BuildDefaults()), 0);
  EXPECT_EQ(read(p), before);
  EXPECT_EQ(entries(), (QStringList{QStringLiteral("filler"), QStringLiteral("fw.hcx")}));
}

TEST_F(FullDisk, csvExportKeepsItsContentAndSaysSo) {
  DebugRig rig;
  rig.showAndConnect();
  Scope& scope = rig.session.scope();
  scope.startOrPause();
  for (int k = 0; k < 50; ++k)
    rig.reply('D', rig.debugRecord(std::vector<std::int16_t>(32, std::int16_t(k))));
  scope.stop();
  ASSERT_GT(scope.sampleCount(), 0);
  ScopeFiles files(rig.dialogs, scope);
  const QString p = put("scope.csv");
  fill();
  rig.dialogs.asked.clear();
  rig.dialogs.files << p;
  rig.dialogs.answers.push_back(DlgAnswer::No);  // all data
  files.exportCsv();
  EXPECT_EQ(read(p), kBefore);
  EXPECT_EQ(entries(), (QStringList{QStringLiteral("filler"), QStringLiteral("scope.csv")}));
  ASSERT_EQ(rig.dialogs.asked.size(), 2u);  // the question, then the failure
  EXPECT_EQ(rig.dialogs.asked[1].icon, DlgIcon::Error);
  EXPECT_TRUE(rig.dialogs.asked[1].text.contains(p)) << rig.dialogs.asked[1].text.toStdString();
}

// The settings store is rewritten whole on every sync: on a full disk the old store stays.
TEST_F(FullDisk, settingsStoreKeepsItsContent) {
  const QString p = path("fk.ini");
  {
    QSettings store(p, QSettings::IniFormat);
    MainSettings main;
    main.port = QStringLiteral("ttyUSB0");
    main.save(store);
    DebugSettings::Load(store).save(store);
    store.sync();
    ASSERT_EQ(store.status(), QSettings::NoError);
  }
  const QByteArray before = read(p);
  fill();
  QSettings store(p, QSettings::IniFormat);
  MainSettings main = MainSettings::Load(store, QStringLiteral("ttyS0"));
  main.port = QStringLiteral("ttyACM7");
  main.bootloaderDir = QString(3000, QLatin1Char('d'));
  main.save(store);
  DebugSettings debug = DebugSettings::Load(store);
  debug.save(store);
  store.sync();
  EXPECT_EQ(store.status(), QSettings::AccessError);
  EXPECT_EQ(read(p), before);
  EXPECT_EQ(entries(), (QStringList{QStringLiteral("filler"), QStringLiteral("fk.ini")}));
}

}  // namespace
}  // namespace fk::test
