#pragma once
// The per-user settings store of the program, opened one way for every reader.
#include <QSettings>
#include <memory>

namespace fk {

// On Windows it is the registry key HKEY_CURRENT_USER\Software\<program file name>; elsewhere
// Qt's store named after the organisation and application.
std::unique_ptr<QSettings> OpenProgramSettings();

// A store file's lock left empty by a program killed while it took the lock would hold up
// the next save for 30 s (the window hangs when it closes); it is removed. OpenProgramSettings
// does this; nothing else may be writing the store at that moment but another start.
void ReleaseTornLock(const QSettings& store);

// A lock file is made empty and filled in one write: one still empty after minAgeSeconds was
// left by a program killed in between, and Qt would take it for held. Removes it; true if so.
bool RemoveTornLockFile(const QString& path, int minAgeSeconds = 0);

}  // namespace fk
