// main() of every test binary. Suites that show widgets get a QApplication on the offscreen
// platform; the others run on a QCoreApplication, so they cannot touch a widget by mistake.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#ifdef FK_TEST_WIDGETS
#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <cstdio>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

#ifdef FK_TEST_WIDGETS
namespace {
// One font on every machine, so that layouts and pictures do not change with the fonts
// installed: DejaVu Sans, loaded from its file, for the application and "Arial", DejaVu Sans
// Mono for "Courier New".
bool PinFont() {
  const char* const kFiles[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf",
                                "DejaVuSansMono-Bold.ttf"};
  for (const char* file : kFiles) {
    const QString path = QStringLiteral(FK_TEST_FONT_DIR "/") + QLatin1String(file);
    if (QFontDatabase::addApplicationFont(path) < 0) {
      std::fprintf(stderr, "cannot load the tests' font %s\n", qPrintable(path));
      return false;
    }
  }
  const QString sans = QStringLiteral("DejaVu Sans"), mono = QStringLiteral("DejaVu Sans Mono");
  QFont::insertSubstitution(QStringLiteral("Arial"), sans);
  QFont::insertSubstitution(QStringLiteral("Courier New"), mono);
  QFont font(sans);
  font.setPointSize(9);
  QApplication::setFont(font);
  const QString arial = QFontInfo(QFont(QStringLiteral("Arial"))).family();
  const QString courier = QFontInfo(QFont(QStringLiteral("Courier New"))).family();
  if (arial != sans || courier != mono) {
    std::fprintf(stderr, "the tests' fonts are %s and %s\n", qPrintable(arial), qPrintable(courier));
    return false;
  }
  return true;
}
}  // namespace
#endif

int main(int argc, char** argv) {
  // Data, settings and cache folders of the run's own: no suite leaves the history, backups or
  // a settings store in the home of the user who runs it, nor do the programs it starts.
  QTemporaryDir scratch;
  if (!scratch.isValid()) return 1;
  for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
    qputenv(name, scratch.filePath(QString::fromLatin1(name).mid(4).toLower()).toLocal8Bit());
#ifdef FK_TEST_WIDGETS
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
  TestApplication app(argc, argv);
#ifdef FK_TEST_WIDGETS
  if (!PinFont()) return 1;
#endif
  TestApplication::setOrganizationName(QStringLiteral("FlugkreiselToolTests"));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
