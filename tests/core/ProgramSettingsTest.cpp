// The settings store and the per-user folders as every suite sees them: its own, never the
// home of the user who runs the tests (the programs a suite starts inherit them).
#include <gtest/gtest.h>

#include <QDir>
#include <QStandardPaths>

#include "core/ProgramSettings.h"

namespace fk {
namespace {

#ifndef Q_OS_WIN
TEST(ProgramSettings, theStoreAndTheDataFoldersOfASuiteLieOutsideTheHome) {
  const QString home = QDir::homePath() + QLatin1Char('/');
  const QString store = OpenProgramSettings()->fileName();
  EXPECT_FALSE(store.startsWith(home)) << store.toStdString();
  for (const auto kind : {QStandardPaths::AppDataLocation, QStandardPaths::GenericConfigLocation,
                          QStandardPaths::CacheLocation}) {
    const QString place = QStandardPaths::writableLocation(kind);
    EXPECT_FALSE(place.startsWith(home)) << place.toStdString();
  }
}
#endif

}  // namespace
}  // namespace fk
