#include "SessionFile.h"

#include <QCoreApplication>

#include "core/Dialogs.h"
#include "core/UserFile.h"

namespace fk {

// Made at each use: the text is in the language installed by then.
UserFileKind TextFileKind() {
  return {QCoreApplication::translate("SessionFile", "ist keine Textdatei / is not a text file"),
          qint64(1) << 30, &userfile::IsText};
}

bool SaveSession(const QString& path, const QString& text, Dialogs& dialogs) {
  FileError error;
  if (userfile::Write(path, text.toUtf8(), TextFileKind(), &error)) return true;
  dialogs.message(QCoreApplication::translate("SessionFile", "FEHLER"),
                  path + QStringLiteral("\n\n") + error.reason, DlgIcon::Error, DlgButtons::Ok);
  return false;
}

}  // namespace fk
