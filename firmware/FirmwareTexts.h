#pragma once
// Texts of the firmware update. Each is a function, so that a translation can take them over
// without a change at the callers.
#include <QString>

namespace fk::texts::firmware {

// OpenDialog2: the file dialog of "Update Software (seriell)...".
inline QString UpdateDialogCaption() { return QStringLiteral("Über Bootloader updaten..."); }
inline QString UpdateDialogFilter() { return QStringLiteral("HEX-Datei (*.hex *.hcx)"); }

}  // namespace fk::texts::firmware
