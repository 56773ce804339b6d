#include "SessionFile.h"

#include "core/CoreTexts.h"
#include "core/Dialogs.h"
#include "core/UserFile.h"

namespace fk {

const UserFileKind& TextFileKind() {
  static const UserFileKind kind{QStringLiteral("ist keine Textdatei / is not a text file"),
                                 qint64(1) << 30, &userfile::IsText};
  return kind;
}

bool SaveSession(const QString& path, const QString& text, Dialogs& dialogs) {
  FileError error;
  if (userfile::Write(path, text.toUtf8(), TextFileKind(), &error)) return true;
  dialogs.message(texts::ErrorWord(), path + QStringLiteral("\n\n") + error.reason, DlgIcon::Error,
                  DlgButtons::Ok);
  return false;
}

}  // namespace fk
