<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
<context>
    <name>EditorRules</name>
    <message>
        <source>Höhe (Altitude)</source>
        <translation>Altitude</translation>
    </message>
    <message>
        <source>Min. Gas:</source>
        <translation>Min. throttle:</translation>
    </message>
    <message>
        <source>Luftdruck D-Anteil:<byte value="xd"/>
(Barometric D)</source>
        <translation>Barometric D:</translation>
    </message>
    <message>
        <source>SollHöhe:<byte value="xd"/>
(Setpoint)</source>
        <translation>Altitude setpoint:</translation>
    </message>
    <message>
        <source>Höhe P-Anteil:<byte value="xd"/>
(Altitude P)</source>
        <translation>Altitude P:</translation>
    </message>
    <message>
        <source>Verstärkung <byte value="xd"/>
(gain):</source>
        <translation>Gain:</translation>
    </message>
    <message>
        <source>Z-ACC Wirkung:</source>
        <translation>Z-ACC effect:</translation>
    </message>
    <message>
        <source>Stick</source>
        <translation>Stick</translation>
    </message>
    <message>
        <source>Nick/Roll P-Anteil:</source>
        <translation>Pitch/roll P:</translation>
    </message>
    <message>
        <source>Nick/Roll D-Anteil:</source>
        <translation>Pitch/roll D:</translation>
    </message>
    <message>
        <source>Gier P-Anteil:</source>
        <translation>Yaw P:</translation>
    </message>
    <message>
        <source>Sonstiges</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>Max. Gas:</source>
        <translation>Max. throttle:</translation>
    </message>
    <message>
        <source>Gyro</source>
        <translation>Gyro</translation>
    </message>
    <message>
        <source>ACC / Gyro - Faktor:</source>
        <translation>ACC / gyro factor:</translation>
    </message>
    <message>
        <source>Kompass-Wirkung:<byte value="xd"/>
Compass effect</source>
        <translation>Compass effect:</translation>
    </message>
    <message>
        <source>Gyro P-Anteil:</source>
        <translation>Gyro P:</translation>
    </message>
    <message>
        <source>Gyro I-Anteil:</source>
        <translation>Gyro I:</translation>
    </message>
    <message>
        <source>(Winkelstabilität)</source>
        <translation>(angle stability)</translation>
    </message>
    <message>
        <source>Unterspannung [0.1V]:<byte value="xd"/>
(under voltage)</source>
        <translation>Undervoltage [0.1V]:</translation>
    </message>
    <message>
        <source>Not-Gas:</source>
        <translation>Emergency throttle:</translation>
    </message>
    <message>
        <source>Not-Gas Zeit [0.1s]:</source>
        <translation>Emergency throttle time [0.1s]:</translation>
    </message>
    <message>
        <source>Ausrichtung</source>
        <translation>Orientation</translation>
    </message>
    <message>
        <source>Hauptregler I-Anteil:<byte value="xd"/>
(Main I)</source>
        <translation>Main controller I:</translation>
    </message>
    <message>
        <source>User</source>
        <translation>User</translation>
    </message>
    <message>
        <source>Parameter 1:</source>
        <translation>Parameter 1:</translation>
    </message>
    <message>
        <source>Parameter 2:</source>
        <translation>Parameter 2:</translation>
    </message>
    <message>
        <source>Parameter 3:</source>
        <translation>Parameter 3:</translation>
    </message>
    <message>
        <source>Parameter 4:</source>
        <translation>Parameter 4:</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Camera</translation>
    </message>
    <message>
        <source>Servo control:</source>
        <translation>Servo control:</translation>
    </message>
    <message>
        <source>Nick compensation:</source>
        <translation>Pitch compensation:</translation>
    </message>
    <message>
        <source>Servo min:</source>
        <translation>Servo min:</translation>
    </message>
    <message>
        <source>Servo max:</source>
        <translation>Servo max:</translation>
    </message>
    <message>
        <source>Servo refresh rate:</source>
        <translation>Servo refresh rate:</translation>
    </message>
    <message>
        <source>Looping</source>
        <translation>Looping</translation>
    </message>
    <message>
        <source>Gas limit:</source>
        <translation>Throttle limit:</translation>
    </message>
    <message>
        <source>Ansprechschwelle /<byte value="xd"/>
Response threshold:</source>
        <translation>Response threshold:</translation>
    </message>
    <message>
        <source>Hysteresis</source>
        <translation>Hysteresis</translation>
    </message>
    <message>
        <source>Coupling</source>
        <translation>Coupling</translation>
    </message>
    <message>
        <source>Gier / yaw<byte value="xd"/>
pos. feedback</source>
        <translation>Yaw<byte value="xd"/>
pos. feedback</translation>
    </message>
    <message>
        <source>Gier / yaw<byte value="xd"/>
neg. feedback</source>
        <translation>Yaw<byte value="xd"/>
neg. feedback</translation>
    </message>
    <message>
        <source>TurnOver Nick</source>
        <translation>Turnover pitch</translation>
    </message>
    <message>
        <source>TurnOver Roll</source>
        <translation>Turnover roll</translation>
    </message>
    <message>
        <source>ACC / Gyro - Comp:</source>
        <translation>ACC / gyro comp.:</translation>
    </message>
    <message>
        <source>(1 / x)</source>
        <translation>(1 / x)</translation>
    </message>
    <message>
        <source>Drift-Compensation</source>
        <translation>Drift compensation</translation>
    </message>
    <message>
        <source>NICK:</source>
        <translation>PITCH:</translation>
    </message>
    <message>
        <source>ROLL:</source>
        <translation>ROLL:</translation>
    </message>
    <message>
        <source>GAS:</source>
        <translation>THROTTLE:</translation>
    </message>
    <message>
        <source>GIER:</source>
        <translation>YAW:</translation>
    </message>
    <message>
        <source>POTI1:</source>
        <translation>POTI1:</translation>
    </message>
    <message>
        <source>POTI2:</source>
        <translation>POTI2:</translation>
    </message>
    <message>
        <source>POTI3:</source>
        <translation>POTI3:</translation>
    </message>
    <message>
        <source>POTI4:</source>
        <translation>POTI4:</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Channels</translation>
    </message>
    <message>
        <source>Configuration</source>
        <translation>Configuration</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Byte %1</source>
        <translation>Byte %1</translation>
    </message>
    <message>
        <source>Fehler in Wert / invalid value
%1: &quot;%2&quot;
Erlaubt / allowed: 0..250%3
Zurück auf / reset to: %4</source>
        <translation>Invalid value
%1: "%2"
Allowed: 0..250%3
Reset to: %4</translation>
    </message>
    <message>
        <source>&apos;Höhenfunktion als Schalter&apos; macht nur Sinn, wenn der &apos;Höhenregler&apos; aktivert ist.

Höhenregler aktiveren ?

Alitude control not activated. Activate now?</source>
        <translation>'Altitude setpoint by switch' only works with 'Altitude control' on.

Altitude control is off. Turn it on now?</translation>
    </message>
    <message>
        <source>&apos;Kompass: Ausrichtung fest&apos; macht nur Sinn, wenn der Kompass aktivert ist.

Kompass aktiveren ?

Compass not activated. Activate now ?</source>
        <translation>'Compass: orientation fixed' only works with 'Compass' on.

The compass is off. Turn it on now?</translation>
    </message>
    <message>
        <source>Parametersatz %1 : %2</source>
        <translation>Parameter set %1 : %2</translation>
    </message>
</context>
<context>
    <name>GlobalConfigMnemonic</name>
    <message>
        <source>control</source>
        <translation>Altitude</translation>
    </message>
    <message>
        <source>funktion</source>
        <translation>by</translation>
    </message>
    <message>
        <source>eading</source>
        <translation>eading</translation>
    </message>
    <message>
        <source>mpass</source>
        <translation>mpass</translation>
    </message>
    <message>
        <source>tung</source>
        <translation>fixed</translation>
    </message>
    <message>
        <source>GPS</source>
        <translation>GPS</translation>
    </message>
    <message>
        <source>koplung</source>
        <translation>xis</translation>
    </message>
    <message>
        <source>begrenzung</source>
        <translation>tation</translation>
    </message>
</context>
<context>
    <name>IniFile</name>
    <message>
        <source>ist keine INI-Datei / is not an INI file</source>
        <translation>is not an INI file</translation>
    </message>
</context>
<context>
    <name>ParameterBackup</name>
    <message>
        <source>
<byte value="xd"/>Keine Sicherung der Parameter (%1) / no backup of the parameters</source>
        <translation>
<byte value="xd"/>No backup of the parameters (%1)</translation>
    </message>
    <message>
        <source>
<byte value="xd"/>FEHLER: Parameter nicht gesichert (%1) / the parameters could not be saved</source>
        <translation>
<byte value="xd"/>ERROR: the parameters could not be saved (%1)</translation>
    </message>
    <message>
        <source>Die Parameter konnten nicht gesichert werden:
%1

Ohne Sicherung fortfahren ?

The parameters could not be saved. Go on without a backup ?</source>
        <translation>The parameters could not be saved:
%1

Go on without a backup?</translation>
    </message>
    <message>
        <source>
<byte value="xd"/>Ohne Sicherung weiter / going on without a backup</source>
        <translation>
<byte value="xd"/>Going on without a backup</translation>
    </message>
    <message>
        <source>
<byte value="xd"/>ABBRUCH.</source>
        <translation>
<byte value="xd"/>ABORTED.</translation>
    </message>
    <message>
        <source>Port geschlossen</source>
        <translation>port closed</translation>
    </message>
    <message>
        <source>keine Antwort</source>
        <translation>no reply</translation>
    </message>
    <message>
        <source>nicht kompatibel</source>
        <translation>not compatible</translation>
    </message>
    <message>
        <source>kein Datenordner / no data folder</source>
        <translation>no data folder</translation>
    </message>
    <message>
        <source>Ordner nicht anlegbar / cannot create %1</source>
        <translation>cannot create %1</translation>
    </message>
    <message>
        <source>Satz %1 nicht empfangen</source>
        <translation>set %1 not received</translation>
    </message>
    <message>
        <source>
<byte value="xd"/>Parameter gesichert / parameters saved: %1</source>
        <translation>
<byte value="xd"/>Parameters saved: %1</translation>
    </message>
    <message>
        <source>Ordner nicht umbenennbar / cannot rename %1</source>
        <translation>cannot rename %1</translation>
    </message>
</context>
<context>
    <name>ParameterDiff</name>
    <message>
        <source>Feld / key: %1, Datei / file
</source>
        <translation>Key: %1, file
</translation>
    </message>
    <message>
        <source>%1: %2 %3, Datei %4</source>
        <translation>%1: %2 %3, file %4</translation>
    </message>
    <message>
        <source>Aus der Datei angepasst / adjusted from the file:
</source>
        <translation>Adjusted from the file:
</translation>
    </message>
    <message>
        <source>Nicht in der Datei, Vorgabe genommen / not in file, default taken:
</source>
        <translation>Not in the file, default taken:
</translation>
    </message>
</context>
<context>
    <name>ParameterFile</name>
    <message>
        <source>ist keine Parameterdatei / is not a parameter file</source>
        <translation>is not a parameter file</translation>
    </message>
    <message>
        <source>%1 ist keine Parameterdatei, kein bekannter Abschnitt oder Schlüssel / is not a parameter file, no known section or key</source>
        <translation>%1 is not a parameter file: no known section or key</translation>
    </message>
</context>
<context>
    <name>ParameterHistory</name>
    <message>
        <source>WARNUNG: Verlauf nicht geschrieben (%1), es wird trotzdem geschrieben / history not kept, writing anyway</source>
        <translation>WARNING: history not kept (%1), writing anyway</translation>
    </message>
    <message>
        <source>kein Datenordner / no data folder</source>
        <translation>no data folder</translation>
    </message>
    <message>
        <source>Ordner nicht anlegbar / cannot create %1</source>
        <translation>cannot create %1</translation>
    </message>
    <message>
        <source>Parametersatz %1 &quot;%2&quot; im Verlauf / kept in the history: %3</source>
        <translation>Parameter set %1 "%2" kept in the history: %3</translation>
    </message>
    <message>
        <source>Kein Verlauf / no history in %1</source>
        <translation>No history in %1</translation>
    </message>
</context>
<context>
    <name>ParameterReadBack</name>
    <message>
        <source>Parametersatz %1 geschrieben und verglichen: OK</source>
        <translation>Parameter set %1 written and compared: OK</translation>
    </message>
    <message>
        <source>FEHLER: Parametersatz %1 weicht ab / read-back differs</source>
        <translation>ERROR: parameter set %1 differs when read back</translation>
    </message>
    <message>
        <source>Byte %1 (%2)</source>
        <translation>Byte %1 (%2)</translation>
    </message>
    <message>
        <source>%1: geschrieben / written %2, gelesen / read %3</source>
        <translation>%1: written %2, read %3</translation>
    </message>
</context>
<context>
    <name>SettingsTexts</name>
    <message>
        <source>Keine Daten von Steuer-Kern empfangen !

No data received from Steuer-Kern !</source>
        <translation>No data received from Steuer-Kern!</translation>
    </message>
    <message>
        <source>Der Default-Parametersatz [0] kann nur gelesen und nicht geschrieben werden!</source>
        <translation>The default parameter set [0] can only be read, not written!</translation>
    </message>
    <message>
        <source>Höhenregler / (Altitude control)</source>
        <translation>Altitude control</translation>
    </message>
    <message>
        <source>  ---  Höhenfunktion per Schalter (Switch for setpoint)</source>
        <translation>  ---  Altitude setpoint by switch</translation>
    </message>
    <message>
        <source>Heading Hold (Nick/Roll)</source>
        <translation>Heading hold (pitch/roll)</translation>
    </message>
    <message>
        <source>Kompass </source>
        <translation>Compass</translation>
    </message>
    <message>
        <source>  --- Kompass: Ausrichtung fest (Orientation fixed)</source>
        <translation>  ---  Compass: orientation fixed</translation>
    </message>
    <message>
        <source>GPS</source>
        <translation>GPS</translation>
    </message>
    <message>
        <source>Achsenkoplung / Couping </source>
        <translation>Axis coupling</translation>
    </message>
    <message>
        <source>Drehratenbegrenzung / rotationrate limiter</source>
        <translation>Rotation rate limiter</translation>
    </message>
    <message>
        <source> Active Components / Functions</source>
        <translation> Active components / functions</translation>
    </message>
    <message>
        <source>invert direction</source>
        <translation>invert direction</translation>
    </message>
    <message>
        <source>loop, while stick ...</source>
        <translation>loop, while stick ...</translation>
    </message>
    <message>
        <source>Fehler in Wert</source>
        <translation>Invalid value</translation>
    </message>
    <message>
        <source>Flugkreisel Parametereinstellungen</source>
        <translation>Flugkreisel parameter settings</translation>
    </message>
    <message>
        <source>Steuer-Kern / board</source>
        <translation>board</translation>
    </message>
    <message>
        <source>Board</source>
        <translation>Board</translation>
    </message>
    <message>
        <source>Fenster</source>
        <translation>Window</translation>
    </message>
    <message>
        <source>Keine Unterschiede / no differences
</source>
        <translation>No differences
</translation>
    </message>
    <message>
        <source>(nicht in der Datei / not in file)</source>
        <translation>(not in the file)</translation>
    </message>
    <message>
        <source>(keine Zahl in der Datei / not a number in file)</source>
        <translation>(not a number in the file)</translation>
    </message>
    <message>
        <source>Parameter laden</source>
        <translation>Load parameters</translation>
    </message>
    <message>
        <source>Parameter sichern</source>
        <translation>Save parameters</translation>
    </message>
    <message>
        <source>Parameterdatei (*.fkp)</source>
        <translation>Parameter file (*.fkp)</translation>
    </message>
    <message>
        <source>Die Änderungen sind noch nicht in den Steuer-Kern geschrieben.

Schreiben, verwerfen oder abbrechen?

Changes not written to Steuer-Kern. Write, discard or cancel?</source>
        <translation>The changes have not been written to Steuer-Kern yet.

Write, discard or cancel?</translation>
    </message>
    <message>
        <source>&amp;Schreiben</source>
        <translation>&amp;Write</translation>
    </message>
    <message>
        <source>&amp;Verwerfen</source>
        <translation>&amp;Discard</translation>
    </message>
    <message>
        <source>&amp;Abbrechen</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>Mit Parameterdatei vergleichen</source>
        <translation>Compare with a parameter file</translation>
    </message>
    <message>
        <source>Mit Verlauf vergleichen</source>
        <translation>Compare with the history</translation>
    </message>
    <message>
        <source>Verlauf / history</source>
        <translation>History</translation>
    </message>
    <message>
        <source>keine Änderungen / no changes</source>
        <translation>no changes</translation>
    </message>
    <message>
        <source>Die Änderungen sind noch nicht in den Steuer-Kern geschrieben.

Verwerfen und den Parametersatz des Steuer-Kerns anzeigen?

Changes not written to Steuer-Kern. Discard them and show the board&apos;s set?</source>
        <translation>The changes have not been written to Steuer-Kern yet.

Discard them and show the board's set?</translation>
    </message>
</context>
<context>
    <name>VersionProbe</name>
    <message>
        <source>Steuer-Kern V%1.%2 ist NICHT kompatibel zum Flugkreisel-Tool ! (PC:%3 != uC:%4)</source>
        <translation>Steuer-Kern V%1.%2 is NOT compatible with Flugkreisel-Tool! (PC:%3 != uC:%4)</translation>
    </message>
</context>
<context>
    <name>fk::HistoryDialog</name>
    <message>
        <source>erster Eintrag von Satz %1 / first entry of set %1</source>
        <translation>first entry of set %1</translation>
    </message>
    <message>
        <source>unlesbar / unreadable: %1</source>
        <translation>unreadable: %1</translation>
    </message>
    <message>
        <source>In Satz %1 &amp;zurückschreiben</source>
        <translation>&amp;Write back into set %1</translation>
    </message>
    <message>
        <source>Zeit / time</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Satz / set</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Geändert gegen den Eintrag davor / changed since the entry before</source>
        <translation>Changed since the entry before</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>&amp;Vergleichen...</source>
        <translation>&amp;Compare...</translation>
    </message>
    <message>
        <source>Eintrag mit dem angezeigten Satz vergleichen / compare with the shown set</source>
        <translation>Compare the entry with the shown set</translation>
    </message>
    <message>
        <source>Eintrag in den Satz schreiben, aus dem er stammt, und zurücklesen / write the entry into the set it came from and read it back</source>
        <translation>Write the entry into the set it came from and read it back</translation>
    </message>
    <message>
        <source>&amp;Schließen</source>
        <translation>C&amp;lose</translation>
    </message>
</context>
<context>
    <name>fk::TFFK_Config</name>
    <message>
        <source>Parameterseiten</source>
        <translation>Parameter pages</translation>
    </message>
    <message>
        <source>Werte [0..250]</source>
        <translation>Values [0..250]</translation>
    </message>
    <message>
        <source>Werte (value) [0..250]</source>
        <translation>Values [0..250]</translation>
    </message>
    <message>
        <source>Grundkonfiguration</source>
        <translation>Basic configuration</translation>
    </message>
    <message>
        <source>Kanalbelegung</source>
        <translation>Channel assignment</translation>
    </message>
    <message>
        <source>Keine Daten empfangen !<byte value="xd"/>
<byte value="xd"/>
No data received !</source>
        <translation>No data received!</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>&amp;Name:</source>
        <translation>&amp;Name:</translation>
    </message>
    <message>
        <source>Bei Empfangsverlust: (sender signal lost):</source>
        <translation>On signal loss:</translation>
    </message>
    <message>
        <source>(Poti)</source>
        <translation>(Poti)</translation>
    </message>
    <message>
        <source>N
▲
W ◆ O

S</source>
        <translation>N
▲
W ◆ E

S</translation>
    </message>
    <message>
        <source>loop, while stick &amp;up</source>
        <translation>loop, while stick &amp;up</translation>
    </message>
    <message>
        <source>loop, while stick &amp;down</source>
        <translation>loop, while stick &amp;down</translation>
    </message>
    <message>
        <source>loop, while stick l&amp;eft</source>
        <translation>loop, while stick l&amp;eft</translation>
    </message>
    <message>
        <source>loop, while stick righ&amp;t</source>
        <translation>loop, while stick righ&amp;t</translation>
    </message>
    <message>
        <source>&amp;Parameterset:</source>
        <translation>&amp;Parameter set:</translation>
    </message>
    <message>
        <source>&amp;Read</source>
        <translation>&amp;Read</translation>
    </message>
    <message>
        <source>Parameter aus Controller lesen</source>
        <translation>Read the parameters from the controller</translation>
    </message>
    <message>
        <source>&amp;Write</source>
        <translation>&amp;Write</translation>
    </message>
    <message>
        <source>Parameter in Controller schreiben</source>
        <translation>Write the parameters into the controller</translation>
    </message>
    <message>
        <source>&amp;Load...</source>
        <translation>&amp;Load...</translation>
    </message>
    <message>
        <source>Parameter aus Datei lesen</source>
        <translation>Load the parameters from a file</translation>
    </message>
    <message>
        <source>&amp;Save...</source>
        <translation>&amp;Save...</translation>
    </message>
    <message>
        <source>Parameter in Datei schreiben</source>
        <translation>Save the parameters to a file</translation>
    </message>
    <message>
        <source>&amp;Vergleichen...</source>
        <translation>&amp;Compare...</translation>
    </message>
    <message>
        <source>Mit einer Parameterdatei vergleichen</source>
        <translation>Compare with a parameter file</translation>
    </message>
    <message>
        <source>Verl&amp;auf...</source>
        <translation>Histor&amp;y...</translation>
    </message>
    <message>
        <source>Was der Steuer-Kern vor jedem Schreiben hielt / what the board held before each write</source>
        <translation>What the board held before each write</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Hilfe</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>Parametersatz %1 wird geschrieben / writing ...</source>
        <translation>Writing parameter set %1 ...</translation>
    </message>
    <message>
        <source>FEHLER: Parametersatz %1 nicht gelesen, nichts geschrieben / not read, nothing written</source>
        <translation>ERROR: parameter set %1 not read, nothing written</translation>
    </message>
    <message>
        <source>WARNUNG</source>
        <translation>WARNING</translation>
    </message>
    <message>
        <source>FEHLER: Parametersatz %1 nicht geschrieben / not written</source>
        <translation>ERROR: parameter set %1 not written</translation>
    </message>
    <message>
        <source>FEHLER: Parametersatz %1 gesendet, aber nicht zurückgelesen / sent, not read back</source>
        <translation>ERROR: parameter set %1 sent, but not read back</translation>
    </message>
    <message>
        <source>; +%1 weitere / more</source>
        <translation>; +%1 more</translation>
    </message>
    <message>
        <source>Parametersatz %1 weicht ab / read-back differs</source>
        <translation>Parameter set %1 differs when read back</translation>
    </message>
    <message>
        <source>Satz %1 &quot;%2&quot; vom %3</source>
        <translation>Set %1 "%2" of %3</translation>
    </message>
    <message>
        <source>%1: keine Unterschiede / no differences</source>
        <translation>%1: no differences</translation>
    </message>
    <message>
        <source>%1: %2 Unterschiede / differences</source>
        <translation>%1: %2 differences</translation>
    </message>
    <message>
        <source>%1 in Parametersatz %2 schreiben?

Write it back into set %2?</source>
        <translation>Write %1 back into parameter set %2?</translation>
    </message>
    <message>
        <source>

Die nicht geschriebenen Änderungen im Fenster gehen verloren.
Changes not written are lost.</source>
        <translation>

The changes in the window that are not written are lost.</translation>
    </message>
    <message>
        <source>%1 geladen / loaded%2</source>
        <translation>%1 loaded%2</translation>
    </message>
    <message>
        <source>, nicht geschrieben / not written</source>
        <translation>, not written</translation>
    </message>
    <message>
        <source>%1 gespeichert / saved</source>
        <translation>%1 saved</translation>
    </message>
</context>
</TS>
