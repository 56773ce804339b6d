#pragma once
// Texts of the main window. Each is a function, so that a translation can take them over without a
// change at the callers.
#include <QCoreApplication>
#include <QString>

namespace fk::texts::app {

// Button1 while idle, and while avrdude runs.
inline QString IspButtonCaption() {
  return QCoreApplication::translate("AppTexts", "&FLASH Bootloader (ISP)...");
}
inline QString IspStopCaption() { return QCoreApplication::translate("AppTexts", "! &STOP !"); }
// OpenDialog1: the file dialog of the ISP button.
inline QString IspDialogFilter() {
  return QCoreApplication::translate("AppTexts", "HEX-Dateien (*.hex)");
}

}  // namespace fk::texts::app
