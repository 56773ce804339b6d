// "Load (.csv)" and "Export (.csv)" with files picked by mistake: nothing hangs, nothing of
// another kind is replaced, and the box names the file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "DebugRig.h"
#include "debug/LegendFile.h"
#include "debug/ScopeFiles.h"

namespace fk::test {
namespace {

TEST(ScopeFilePicks, loadAndExportRefuseWhatIsNoCsvFile) {
  DebugRig rig(QStringLiteral("/nonexistent/legend.txt"));
  rig.showAndConnect();
  Scope& scope = rig.session.scope();
  scope.startOrPause();
  for (int k = 0; k < 5; ++k)
    rig.reply('D', rig.debugRecord(std::vector<std::int16_t>(32, std::int16_t(k))));
  scope.stop();
  const auto samples = scope.sampleCount();
  ASSERT_GT(samples, 1);
  ScopeFiles files(rig.dialogs, scope);

  QTemporaryDir dir;
  const QString fifo = dir.filePath(QStringLiteral("pipe.csv"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString firmware = dir.filePath(QStringLiteral("fw.hex"));
  const QByteArray hex = ":0300100011223387\r\n:00000001FF\r\n";
  {
    QFile f(firmware);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(hex);
  }
  // With its suffix, so that the export takes the name as it stands.
  const QString folder = dir.filePath(QStringLiteral("ordner.csv"));
  ASSERT_TRUE(QDir().mkdir(folder));
  auto lastBox = [&] {
    return rig.dialogs.asked.empty() ? ScriptedDialogs::Asked{} : rig.dialogs.asked.back();
  };

  for (const QString& path : {fifo, QStringLiteral("/dev/zero"), folder}) {
    SCOPED_TRACE(path.toStdString());
    rig.dialogs.asked.clear();
    rig.dialogs.files << path;
    files.loadCsv();
    EXPECT_EQ(lastBox().icon, DlgIcon::Error);
    EXPECT_TRUE(lastBox().text.startsWith(path + QStringLiteral("\n\n")))
        << lastBox().text.toStdString();
    EXPECT_EQ(scope.sampleCount(), samples);  // the chart is unchanged
  }
  for (const QString& path : {fifo, firmware, folder}) {
    SCOPED_TRACE(path.toStdString());
    rig.dialogs.asked.clear();
    rig.dialogs.files << path;
    rig.dialogs.answers.push_back(DlgAnswer::No);  // all data
    files.exportCsv();
    EXPECT_EQ(lastBox().icon, DlgIcon::Error);
    EXPECT_TRUE(lastBox().text.contains(QStringLiteral(", not replaced")))
        << lastBox().text.toStdString();
  }
  // A FIFO where the legend is read gives the default names at once.
  EXPECT_EQ(LegendFile::Read(fifo)[7], QStringLiteral("Analog7"));
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  QFile f(firmware);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), hex);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System).size(), 2);
}

}  // namespace
}  // namespace fk::test
