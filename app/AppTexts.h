#pragma once
// Texts of the main window. Each is a function, so that a translation can take them over without a
// change at the callers.
#include <QString>

namespace fk::texts::app {

// Button1 while idle, and while avrdude runs.
inline QString IspButtonCaption() { return QStringLiteral("&FLASH Bootloader (ISP)..."); }
inline QString IspStopCaption() { return QStringLiteral("! &STOP !"); }
// OpenDialog1: the file dialog of the ISP button.
inline QString IspDialogFilter() { return QStringLiteral("HEX-Dateien (*.hex)"); }

}  // namespace fk::texts::app
