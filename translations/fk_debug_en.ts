<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
<context>
    <name>DebugTexts</name>
    <message>
        <source>Propeller entfernt? Die Motoren laufen gleich an.
Propellers removed? Motors will spin.</source>
        <translation>Propellers removed? The motors will start spinning.</translation>
    </message>
</context>
<context>
    <name>LegendFile</name>
    <message>
        <source>ist keine Textdatei / is not a text file</source>
        <translation>is not a text file</translation>
    </message>
</context>
<context>
    <name>LinkStatus</name>
    <message>
        <source>getrennt</source>
        <translation>disconnected</translation>
    </message>
    <message>
        <source>verbinde...</source>
        <translation>connecting...</translation>
    </message>
    <message>
        <source>verbunden</source>
        <translation>connected</translation>
    </message>
    <message>
        <source>keine Antwort</source>
        <translation>no answer</translation>
    </message>
    <message>
        <source>angehalten</source>
        <translation>halted</translation>
    </message>
    <message>
        <source>Werte pausiert (Motortest)</source>
        <translation>values paused (motor test)</translation>
    </message>
    <message>
        <source>(keine Schnittstelle)</source>
        <translation>(no port)</translation>
    </message>
    <message>
        <source> · %1 Datensätze/s</source>
        <translation> · %1 records/s</translation>
    </message>
    <message>
        <source> · Steuer-Kern V%1.%2</source>
        <translation> · control core V%1.%2</translation>
    </message>
    <message>
        <source> nicht kompatibel</source>
        <translation> not compatible</translation>
    </message>
</context>
<context>
    <name>ScopeFiles</name>
    <message>
        <source>ist keine CSV-Datei / is not a CSV file</source>
        <translation>is not a CSV file</translation>
    </message>
    <message>
        <source>FEHLER / ERROR</source>
        <translation>ERROR</translation>
    </message>
    <message>
        <source>Keine Werte zum Exportieren.

No data.</source>
        <translation>No values to export.</translation>
    </message>
    <message>
        <source>Save as...</source>
        <translation>Save as...</translation>
    </message>
    <message>
        <source>Export CSV...</source>
        <translation>Export CSV...</translation>
    </message>
    <message>
        <source>Nur aktive/sichtbare Daten speichern ?  (Save only active/visible data ?) 

JA (YES) = nur sichtbare  (only visible)
NEIN (NO) = alle Daten (all data)</source>
        <translation>Save only the active/visible data?

Yes = only the visible data
No = all data</translation>
    </message>
    <message>
        <source>Load CSV...</source>
        <translation>Load CSV...</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>%1 records loaded.
%2 values skipped.</source>
        <translation>%1 records loaded.
%2 values skipped.</translation>
    </message>
</context>
<context>
    <name>fk::DebugSession</name>
    <message>
        <source>Verbinde mit Flugkreisel...</source>
        <translation>Connecting to the Flugkreisel...</translation>
    </message>
    <message>
        <source>Steuer-Kern V%1.%2 ist NICHT kompatibel zum Flugkreisel-Tool ! (PC:%3 != uC:%4)</source>
        <translation>Control core V%1.%2 is NOT compatible with Flugkreisel-Tool! (PC:%3 != uC:%4)</translation>
    </message>
    <message>
        <source>WARNUNG</source>
        <translation>WARNING</translation>
    </message>
    <message>
        <source> keine Displaydaten </source>
        <translation> no display data    </translation>
    </message>
    <message>
        <source>  Keine Verbindung  </source>
        <translation>   No connection    </translation>
    </message>
    <message>
        <source> Verbinde...        </source>
        <translation> Connecting...      </translation>
    </message>
</context>
<context>
    <name>fk::RemoteDisplayPanel</name>
    <message>
        <source>Display</source>
        <translation>Display</translation>
    </message>
    <message>
        <source>Pfeiltasten: Tasten des Displays</source>
        <translation>Arrow keys: the display&apos;s keys</translation>
    </message>
    <message>
        <source>Taste links</source>
        <translation>Key left</translation>
    </message>
    <message>
        <source>Taste rechts</source>
        <translation>Key right</translation>
    </message>
    <message>
        <source>Taste runter</source>
        <translation>Key down</translation>
    </message>
    <message>
        <source>Taste hoch</source>
        <translation>Key up</translation>
    </message>
</context>
<context>
    <name>fk::ScopeChart</name>
    <message>
        <source>&amp;BACK</source>
        <translation>&amp;BACK</translation>
    </message>
    <message>
        <source>X:%1  Y:%2</source>
        <translation>X:%1  Y:%2</translation>
    </message>
    <message>
        <source>Punkt %1</source>
        <translation>Point %1</translation>
    </message>
    <message>
        <source>%1 seit START</source>
        <translation>%1 since START</translation>
    </message>
</context>
<context>
    <name>fk::ScopeChartMenu</name>
    <message>
        <source>Diagramm als PNG speichern...</source>
        <translation>Save chart as PNG...</translation>
    </message>
    <message>
        <source>Diagramm als PDF speichern...</source>
        <translation>Save chart as PDF...</translation>
    </message>
    <message>
        <source>Diagramm kopieren</source>
        <translation>Copy chart</translation>
    </message>
    <message>
        <source>Zoom zurücksetzen</source>
        <translation>Reset zoom</translation>
    </message>
    <message>
        <source>Zeitachse in Sekunden</source>
        <translation>Time axis in seconds</translation>
    </message>
    <message>
        <source>ist kein PNG-Bild / is not a PNG image</source>
        <translation>is not a PNG image</translation>
    </message>
    <message>
        <source>ist kein PDF-Dokument / is not a PDF document</source>
        <translation>is not a PDF document</translation>
    </message>
</context>
<context>
    <name>fk::ScopeJournal</name>
    <message>
        <source>Aufzeichnung vom %1 (%2 Datensätze) wiederherstellen?</source>
        <translation>Recover the recording of %1 (%2 records)?</translation>
    </message>
    <message>
        <source>Journal voll (%1 MiB) / journal full: %2 – die Aufzeichnung läuft im Speicher weiter / recording goes on in memory</source>
        <translation>Journal full (%1 MiB): %2 – recording goes on in memory</translation>
    </message>
    <message>
        <source>Ordner nicht anlegbar / cannot create the folder</source>
        <translation>cannot create the folder</translation>
    </message>
    <message>
        <source>Sperrdatei nicht anlegbar / cannot create the lock file</source>
        <translation>cannot create the lock file</translation>
    </message>
    <message>
        <source>kein freier Name / no free name</source>
        <translation>no free name</translation>
    </message>
    <message>
        <source>nicht umbenennbar / cannot rename</source>
        <translation>cannot rename</translation>
    </message>
    <message>
        <source>nicht mehr vorhanden / gone</source>
        <translation>gone</translation>
    </message>
    <message>
        <source>Journal angehalten / journal stopped: %1: %2 – die Aufzeichnung läuft im Speicher weiter / recording goes on in memory</source>
        <translation>Journal stopped: %1: %2 – recording goes on in memory</translation>
    </message>
</context>
<context>
    <name>fk::TFDebug</name>
    <message>
        <source>Scope</source>
        <translation>Scope</translation>
    </message>
    <message>
        <source>Zeitachse</source>
        <translation>Time axis</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Journal</source>
        <translation>Journal</translation>
    </message>
    <message>
        <source>Intervall</source>
        <translation>Interval</translation>
    </message>
    <message>
        <source>Motortest</source>
        <translation>Motor test</translation>
    </message>
    <message>
        <source>Intervall, Scope, Motortest</source>
        <translation>Interval, Scope, Motor test</translation>
    </message>
    <message>
        <source>Intervall (ms)</source>
        <translation>Interval (ms)</translation>
    </message>
    <message>
        <source>Analogdaten:</source>
        <translation>Analog data:</translation>
    </message>
    <message>
        <source>Remote-Display:</source>
        <translation>Remote display:</translation>
    </message>
    <message>
        <source>Scope-Kanäle</source>
        <translation>Scope channels</translation>
    </message>
    <message>
        <source>&amp;Motortest aktiv</source>
        <translation>&amp;Motor test on</translation>
    </message>
    <message>
        <source>Leertaste: alle Motoren aus</source>
        <translation>Space: all motors off</translation>
    </message>
    <message>
        <source>vorne</source>
        <translation>front</translation>
    </message>
    <message>
        <source>hinten</source>
        <translation>rear</translation>
    </message>
    <message>
        <source>links</source>
        <translation>left</translation>
    </message>
    <message>
        <source>rechts</source>
        <translation>right</translation>
    </message>
    <message>
        <source>ALLE</source>
        <translation>ALL</translation>
    </message>
    <message>
        <source>Flugkreisel-Parameter</source>
        <translation>Flugkreisel parameters</translation>
    </message>
    <message>
        <source>S&amp;ettings...</source>
        <translation>S&amp;ettings...</translation>
    </message>
    <message>
        <source>Steuer-Kern Parametereinstellungen</source>
        <translation>Control core parameter settings</translation>
    </message>
    <message>
        <source>&amp;Hilfe</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>&amp;Controller flashen &amp;&amp; Terminal...</source>
        <translation>Flash &amp;controller &amp;&amp; terminal...</translation>
    </message>
    <message>
        <source>Ex&amp;it</source>
        <translation>Ex&amp;it</translation>
    </message>
    <message>
        <source>E&amp;xport (.csv)</source>
        <translation>E&amp;xport (.csv)</translation>
    </message>
    <message>
        <source>&amp;Load (.csv)</source>
        <translation>&amp;Load (.csv)</translation>
    </message>
    <message>
        <source>Load (.csv)</source>
        <translation>Load (.csv)</translation>
    </message>
    <message>
        <source>S&amp;TOPP</source>
        <translation>S&amp;TOP</translation>
    </message>
    <message>
        <source>X-Achse:</source>
        <translation>X axis:</translation>
    </message>
    <message>
        <source>PAU&amp;SE</source>
        <translation>PAU&amp;SE</translation>
    </message>
    <message>
        <source>&amp;START</source>
        <translation>&amp;START</translation>
    </message>
    <message>
        <source>Export (.csv)</source>
        <translation>Export (.csv)</translation>
    </message>
</context>
<context>
    <name>fk::ValuePanel</name>
    <message>
        <source>Analog (click to switch)</source>
        <translation>Analog (click to switch)</translation>
    </message>
    <message>
        <source>Werte älter als 1 s</source>
        <translation>Values older than 1 s</translation>
    </message>
</context>
</TS>
