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

}  // namespace fk
