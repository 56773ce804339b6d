#include "ProgramSettings.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace fk {

std::unique_ptr<QSettings> OpenProgramSettings() {
#ifdef Q_OS_WIN
  const QString program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
  return std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER\\Software\\") + program,
                                     QSettings::NativeFormat);
#else
  return std::make_unique<QSettings>();
#endif
}

}  // namespace fk
