#include "DesktopIdentity.h"

#include <QGuiApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

// Q_INIT_RESOURCE may not be used inside a namespace.
static void InitIconResource() { Q_INIT_RESOURCE(icons); }

namespace fk {

void ApplyDesktopIdentity() {
  // The library is static: its resources are registered by hand.
  InitIconResource();
  // Not the application display name: the window system would append it to every title.
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopFileName));
  // The installed theme icon first; the one built in where the program is not installed.
  QIcon icon = QIcon::fromTheme(QString::fromLatin1(kDesktopFileName));
  if (icon.isNull()) {
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
      icon.addFile(QStringLiteral(":/icons/flugkreisel-tool-%1.png").arg(size), QSize(size, size));
  }
  QGuiApplication::setWindowIcon(icon);
}

bool InstallQtGerman(QCoreApplication& app, QTranslator& translator) {
  if (!translator.load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"),
                       QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return false;
  return app.installTranslator(&translator);
}

}  // namespace fk
