#pragma once
// Texts of the parameter sets and the settings window. Each is a function, so that a translation
// can take them over without a change at the callers.
#include <QString>
#include <QStringList>

namespace fk::texts::settings {

// A read that got no answer.
inline QString NoDataText() {
  return QStringLiteral(
      "Keine Daten von Steuer-Kern empfangen !\n\nNo data received from Steuer-Kern !");
}
// Refused: a write of set 0.
inline QString DefaultSetText() {
  return QStringLiteral(
      "Der Default-Parametersatz [0] kann nur gelesen und nicht geschrieben werden!");
}
// The entries a value field offers besides its number.
inline QStringList PotiItems() {
  return {QStringLiteral("Poti 1"), QStringLiteral("Poti 2"), QStringLiteral("Poti 3"),
          QStringLiteral("Poti 4")};
}
// Item texts of CBGlobalConfig, in bit order.
inline QStringList GlobalConfigItems() {
  return {
      QStringLiteral("Höhenregler / (Altitude control)"),
      QStringLiteral("  ---  Höhenfunktion per Schalter (Switch for setpoint)"),
      QStringLiteral("Heading Hold (Nick/Roll)"),
      QStringLiteral("Kompass "),
      QStringLiteral("  --- Kompass: Ausrichtung fest (Orientation fixed)"),
      QStringLiteral("GPS"),
      QStringLiteral("Achsenkoplung / Couping "),
      QStringLiteral("Drehratenbegrenzung / rotationrate limiter"),
  };
}
inline QString GlobalConfigTitle() { return QStringLiteral(" Active Components / Functions"); }
inline QString InvertText() { return QStringLiteral("invert direction"); }
inline QString LoopHint() { return QStringLiteral("loop, while stick ..."); }
inline QString ValueErrorText() { return QStringLiteral("Fehler in Wert"); }
// The settings window's caption.
inline QString DesignCaption() { return QStringLiteral("Flugkreisel Parametereinstellungen"); }
// The comparison with a file: the board's side, the window's, and the marks.
inline QString DiffBoardSide() { return QStringLiteral("Steuer-Kern / board"); }
inline QString DiffBoardWord() { return QStringLiteral("Board"); }
inline QString DiffWindowWord() { return QStringLiteral("Fenster"); }
inline QString DiffEqualText() { return QStringLiteral("Keine Unterschiede / no differences\n"); }
inline QString DiffMissingMark() { return QStringLiteral("(nicht in der Datei / not in file)"); }
inline QString DiffNotANumberMark() {
  return QStringLiteral("(keine Zahl in der Datei / not a number in file)");
}
// The name of a set whose file names none.
inline QString UnnamedSetName() { return QStringLiteral("<unbenannt>"); }
// The file dialogs of "Load..." and "Save...".
inline QString LoadCaption() { return QStringLiteral("Parameter laden"); }
inline QString SaveCaption() { return QStringLiteral("Parameter sichern"); }
inline QString ParameterFileFilter() { return QStringLiteral("Parameterdatei (*.fkp)"); }
// Closing the settings window with edits not written.
inline QString CloseQuestion() {
  return QStringLiteral(
      "Die Änderungen sind noch nicht in den Steuer-Kern geschrieben.\n\n"
      "Schreiben, verwerfen oder abbrechen?\n\n"
      "Changes not written to Steuer-Kern. Write, discard or cancel?");
}
inline QStringList CloseChoices() {
  return {QStringLiteral("&Schreiben"), QStringLiteral("&Verwerfen"), QStringLiteral("&Abbrechen")};
}
// "Vergleichen...": its file dialog and its box.
inline QString CompareCaption() { return QStringLiteral("Mit Parameterdatei vergleichen"); }
// "Verlauf...": its comparison box, its window and an entry without changes.
inline QString HistoryCompareCaption() { return QStringLiteral("Mit Verlauf vergleichen"); }
inline QString HistoryCaption() { return QStringLiteral("Verlauf / history"); }
inline QString HistoryNoChanges() { return QStringLiteral("keine Änderungen / no changes"); }
// "Read", or a set that arrives, over unwritten edits.
inline QString DiscardQuestion() {
  return QStringLiteral(
      "Die Änderungen sind noch nicht in den Steuer-Kern geschrieben.\n\n"
      "Verwerfen und den Parametersatz des Steuer-Kerns anzeigen?\n\n"
      "Changes not written to Steuer-Kern. Discard them and show the board's set?");
}
inline QStringList DiscardChoices() {
  return {QStringLiteral("&Verwerfen"), QStringLiteral("&Abbrechen")};
}

}  // namespace fk::texts::settings
