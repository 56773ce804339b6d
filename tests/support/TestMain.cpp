// main() of every test binary. Suites that show widgets get a QApplication on the offscreen
// platform; the others run on a QCoreApplication, so they cannot touch a widget by mistake.
#include <gtest/gtest.h>

#ifdef FK_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv) {
#ifdef FK_TEST_WIDGETS
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
  TestApplication app(argc, argv);
  TestApplication::setOrganizationName(QStringLiteral("FlugkreiselToolTests"));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
