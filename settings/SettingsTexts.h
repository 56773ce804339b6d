#pragma once
// Texts of the parameter sets and the settings window. Each is a function, so that a translation
// can take them over without a change at the callers.
#include <QCoreApplication>
#include <QString>
#include <QStringList>

namespace fk::texts::settings {

// A read that got no answer.
inline QString NoDataText() {
  return QCoreApplication::translate(
      "SettingsTexts",
      "Keine Daten von Steuer-Kern empfangen !\n\nNo data received from Steuer-Kern !");
}
// Refused: a write of set 0.
inline QString DefaultSetText() {
  return QCoreApplication::translate(
      "SettingsTexts",
      "Der Default-Parametersatz [0] kann nur gelesen und nicht geschrieben werden!");
}
// The entries a value field offers besides its number; typed names are read back, so they
// stay as they are in every language.
inline QStringList PotiItems() {
  return {QStringLiteral("Poti 1"), QStringLiteral("Poti 2"), QStringLiteral("Poti 3"),
          QStringLiteral("Poti 4")};
}
// Item texts of CBGlobalConfig, in bit order.
inline QStringList GlobalConfigItems() {
  return {
      QCoreApplication::translate("SettingsTexts", "Höhenregler / (Altitude control)"),
      QCoreApplication::translate("SettingsTexts",
                                  "  ---  Höhenfunktion per Schalter (Switch for setpoint)"),
      QCoreApplication::translate("SettingsTexts", "Heading Hold (Nick/Roll)"),
      QCoreApplication::translate("SettingsTexts", "Kompass "),
      QCoreApplication::translate("SettingsTexts",
                                  "  --- Kompass: Ausrichtung fest (Orientation fixed)"),
      QCoreApplication::translate("SettingsTexts", "GPS"),
      QCoreApplication::translate("SettingsTexts", "Achsenkoplung / Couping "),
      QCoreApplication::translate("SettingsTexts", "Drehratenbegrenzung / rotationrate limiter"),
  };
}
inline QString GlobalConfigTitle() {
  return QCoreApplication::translate("SettingsTexts", " Active Components / Functions");
}
inline QString InvertText() {
  return QCoreApplication::translate("SettingsTexts", "invert direction");
}
inline QString LoopHint() {
  return QCoreApplication::translate("SettingsTexts", "loop, while stick ...");
}
inline QString ValueErrorText() {
  return QCoreApplication::translate("SettingsTexts", "Fehler in Wert");
}
// The settings window's caption.
inline QString DesignCaption() {
  return QCoreApplication::translate("SettingsTexts", "Flugkreisel Parametereinstellungen");
}
// The comparison with a file: the board's side, the window's, and the marks.
inline QString DiffBoardSide() {
  return QCoreApplication::translate("SettingsTexts", "Steuer-Kern / board");
}
inline QString DiffBoardWord() { return QCoreApplication::translate("SettingsTexts", "Board"); }
inline QString DiffWindowWord() { return QCoreApplication::translate("SettingsTexts", "Fenster"); }
inline QString DiffEqualText() {
  return QCoreApplication::translate("SettingsTexts", "Keine Unterschiede / no differences\n");
}
inline QString DiffMissingMark() {
  return QCoreApplication::translate("SettingsTexts", "(nicht in der Datei / not in file)");
}
inline QString DiffNotANumberMark() {
  return QCoreApplication::translate("SettingsTexts",
                                     "(keine Zahl in der Datei / not a number in file)");
}
// The name of a set whose file names none: it goes to the board, so it is not translated.
inline QString UnnamedSetName() { return QStringLiteral("<unbenannt>"); }
// The file dialogs of "Load..." and "Save...".
inline QString LoadCaption() {
  return QCoreApplication::translate("SettingsTexts", "Parameter laden");
}
inline QString SaveCaption() {
  return QCoreApplication::translate("SettingsTexts", "Parameter sichern");
}
inline QString ParameterFileFilter() {
  return QCoreApplication::translate("SettingsTexts", "Parameterdatei (*.fkp)");
}
// Closing the settings window with edits not written.
inline QString CloseQuestion() {
  return QCoreApplication::translate(
      "SettingsTexts",
      "Die Änderungen sind noch nicht in den Steuer-Kern geschrieben.\n\n"
      "Schreiben, verwerfen oder abbrechen?\n\n"
      "Changes not written to Steuer-Kern. Write, discard or cancel?");
}
inline QStringList CloseChoices() {
  return {QCoreApplication::translate("SettingsTexts", "&Schreiben"),
          QCoreApplication::translate("SettingsTexts", "&Verwerfen"),
          QCoreApplication::translate("SettingsTexts", "&Abbrechen")};
}
// "Vergleichen...": its file dialog and its box.
inline QString CompareCaption() {
  return QCoreApplication::translate("SettingsTexts", "Mit Parameterdatei vergleichen");
}
// "Verlauf...": its comparison box, its window and an entry without changes.
inline QString HistoryCompareCaption() {
  return QCoreApplication::translate("SettingsTexts", "Mit Verlauf vergleichen");
}
inline QString HistoryCaption() {
  return QCoreApplication::translate("SettingsTexts", "Verlauf / history");
}
inline QString HistoryNoChanges() {
  return QCoreApplication::translate("SettingsTexts", "keine Änderungen / no changes");
}
// "Read", or a set that arrives, over unwritten edits.
inline QString DiscardQuestion() {
  return QCoreApplication::translate(
      "SettingsTexts",
      "Die Änderungen sind noch nicht in den Steuer-Kern geschrieben.\n\n"
      "Verwerfen und den Parametersatz des Steuer-Kerns anzeigen?\n\n"
      "Changes not written to Steuer-Kern. Discard them and show the board's set?");
}
inline QStringList DiscardChoices() {
  return {QCoreApplication::translate("SettingsTexts", "&Verwerfen"),
          QCoreApplication::translate("SettingsTexts", "&Abbrechen")};
}

}  // namespace fk::texts::settings
