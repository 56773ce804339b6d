#pragma once
// The per-user settings store of the program, opened one way for every reader.
#include <QSettings>
#include <memory>

namespace fk {

// On Windows it is the registry key HKEY_CURRENT_USER\Software\<program file name>; elsewhere
// Qt's store named after the organisation and application.
std::unique_ptr<QSettings> OpenProgramSettings();

}  // namespace fk
