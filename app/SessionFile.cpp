#include "SessionFile.h"

#include <QSaveFile>

#include "link/Dialogs.h"

namespace fk {

bool SaveSession(const QString& path, const QString& text, Dialogs& dialogs) {
  QSaveFile file(path);
  const QByteArray bytes = text.toUtf8();
  // Unbuffered: a write the disk takes only in part shows here. Through the buffer, Qt
  // drops what did not fit and still commits.
  if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && file.write(bytes) == bytes.size() && file.commit()) return true;
  dialogs.message(QStringLiteral("FEHLER"), path + QStringLiteral("\n\n") + file.errorString(), DlgIcon::Error,
                  DlgButtons::Ok);
  return false;
}

}  // namespace fk
