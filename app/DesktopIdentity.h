#pragma once
// What the desktop needs to know of the program: its icon and its desktop entry, and Qt's
// own German texts (file dialogs, standard buttons), so they speak as the rest does.
class QCoreApplication;
class QTranslator;

namespace fk {

// "flugkreisel-tool", the name of the desktop entry and the AppStream id's last part.
inline constexpr const char* kDesktopFileName = "flugkreisel-tool";

// Icon and desktop entry name for every window of the running application.
void ApplyDesktopIdentity();

// Loads Qt's German translation from Qt's translations folder and installs it in app;
// false when the translation is not installed (the standard texts stay English).
bool InstallQtGerman(QCoreApplication& app, QTranslator& translator);

}  // namespace fk
