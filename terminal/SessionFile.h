#pragma once
// "Sitzung speichern...": the terminal's text in a file.
#include <QString>

namespace fk {
class Dialogs;
struct UserFileKind;

// The terminal's own files (session, log): text, never a binary file replaced or appended to.
UserFileKind TextFileKind();

// Writes text as UTF-8 beside the old file and puts it in its place only when complete; a
// failure leaves the old file whole and is told once in an error box. True when written.
bool SaveSession(const QString& path, const QString& text, Dialogs& dialogs);

}  // namespace fk
