<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
<context>
    <name>AppTexts</name>
    <message>
        <source>&amp;FLASH Bootloader (ISP)...</source>
        <translation>&amp;FLASH Bootloader (ISP)...</translation>
    </message>
    <message>
        <source>! &amp;STOP !</source>
        <translation>! &amp;STOP !</translation>
    </message>
    <message>
        <source>HEX-Dateien (*.hex)</source>
        <translation>HEX files (*.hex)</translation>
    </message>
</context>
<context>
    <name>BootloaderIsp</name>
    <message>
        <source>ABBRUCH.</source>
        <translation>CANCELLED.</translation>
    </message>
</context>
<context>
    <name>fk::HelpWindow</name>
    <message>
        <source>Sp&amp;rache / Language:</source>
        <translation>Lan&amp;guage:</translation>
    </message>
    <message>
        <source>(gilt ab dem nächsten Start)</source>
        <translation>(takes effect at the next start)</translation>
    </message>
    <message>
        <source>Hilfe - Flugkreisel-Tool</source>
        <translation>Help - Flugkreisel-Tool</translation>
    </message>
    <message>
        <source>Hilfe</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>&lt;b&gt;Flugkreisel-Tool V%1&lt;/b&gt;&lt;br&gt;Service-Programm für den Steuer-Kern&lt;br&gt;Lizenz: GPL-3.0-or-later (GNU General Public License, Version 3 oder später) - &lt;a href=&quot;https://www.gnu.org/licenses/gpl-3.0.html&quot;&gt;https://www.gnu.org/licenses/gpl-3.0.html&lt;/a&gt;&lt;br&gt;Freie Software ohne jede Gewährleistung.</source>
        <translation>&lt;b&gt;Flugkreisel-Tool V%1&lt;/b&gt;&lt;br&gt;Service program for the Steuer-Kern&lt;br&gt;Licence: GPL-3.0-or-later (GNU General Public License, version 3 or later) - &lt;a href=&quot;https://www.gnu.org/licenses/gpl-3.0.html&quot;&gt;https://www.gnu.org/licenses/gpl-3.0.html&lt;/a&gt;&lt;br&gt;Free software without any warranty.</translation>
    </message>
    <message>
        <source>Einstellungen:</source>
        <translation>Settings:</translation>
    </message>
    <message>
        <source>&amp;Einstellungen...</source>
        <translation>&amp;Settings...</translation>
    </message>
    <message>
        <source>Sicherungen:</source>
        <translation>Backups:</translation>
    </message>
    <message>
        <source>&amp;Sicherungen...</source>
        <translation>&amp;Backups...</translation>
    </message>
    <message>
        <source>Protokolle:</source>
        <translation>Logs:</translation>
    </message>
    <message>
        <source>&amp;Protokolle...</source>
        <translation>L&amp;ogs...</translation>
    </message>
    <message>
        <source>Legende:</source>
        <translation>Legend:</translation>
    </message>
    <message>
        <source>&amp;Legende...</source>
        <translation>&amp;Legend...</translation>
    </message>
    <message>
        <source>Journale:</source>
        <translation>Journals:</translation>
    </message>
    <message>
        <source>&amp;Journale...</source>
        <translation>&amp;Journals...</translation>
    </message>
    <message>
        <source>Ordner der Einstellungen öffnen</source>
        <translation>Open the folder of the settings</translation>
    </message>
    <message>
        <source>Ordner der Parameter-Sicherungen öffnen</source>
        <translation>Open the folder of the parameter backups</translation>
    </message>
    <message>
        <source>Ordner der Terminal-Protokolle öffnen</source>
        <translation>Open the folder of the terminal logs</translation>
    </message>
    <message>
        <source>Ordner der Legende (Kanalnamen) öffnen</source>
        <translation>Open the folder of the legend (channel names)</translation>
    </message>
    <message>
        <source>Ordner der Scope-Journale (letzte Aufzeichnungen) öffnen</source>
        <translation>Open the folder of the scope&apos;s journals (the last recordings)</translation>
    </message>
    <message>
        <source>Befehle &amp;ohne Fenster (Kommandozeile):</source>
        <translation>Commands &amp;without a window (command line):</translation>
    </message>
    <message>
        <source>Befehle ohne Fenster</source>
        <translation>Commands without a window</translation>
    </message>
    <message>
        <source>S&amp;chließen</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>FEHLER: Ordner konnte nicht geöffnet werden: %1</source>
        <translation>ERROR: Could not open the folder: %1</translation>
    </message>
</context>
<context>
    <name>fk::MainSession</name>
    <message>
        <source>Schnittstelle wieder geöffnet / port reopened: %1</source>
        <translation>Port reopened: %1</translation>
    </message>
    <message>
        <source>FEHLER: Konnte COM-Port nicht öffnen !</source>
        <translation>ERROR: Could not open the COM port!</translation>
    </message>
    <message>
        <source>Konnte COM-Port nicht öffnen !</source>
        <translation>Could not open the COM port!</translation>
    </message>
    <message>
        <source>USB-Adapter angesteckt / adapter plugged in: %1 (&quot;Verbinden&quot; öffnet ihn / opens it)</source>
        <translation>USB adapter plugged in: %1 (&quot;Connect&quot; opens it)</translation>
    </message>
    <message>
        <source>%1 geöffnet</source>
        <translation>%1 open</translation>
    </message>
    <message>
        <source>%1 geschlossen</source>
        <translation>%1 closed</translation>
    </message>
    <message>
        <source>Debug-Mode aus.</source>
        <translation>Debug mode off.</translation>
    </message>
</context>
<context>
    <name>fk::TFMain</name>
    <message>
        <source>Flugkreisel-Tool V%1 - Service für Steuer-Kern</source>
        <translation>Flugkreisel-Tool V%1 - Service for Steuer-Kern</translation>
    </message>
    <message>
        <source>&amp;Trennen</source>
        <translation>Dis&amp;connect</translation>
    </message>
    <message>
        <source>&amp;Verbinden</source>
        <translation>&amp;Connect</translation>
    </message>
    <message>
        <source>Terminal</source>
        <translation>Terminal</translation>
    </message>
    <message>
        <source>Schnittstelle öffnen/trennen</source>
        <translation>Open/close the port</translation>
    </message>
    <message>
        <source>Schnittstelle</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>&amp;Debug...</source>
        <translation>&amp;Debug...</translation>
    </message>
    <message>
        <source>EEPROM neu initalisieren...</source>
        <translation>Re-initialise the EEPROM...</translation>
    </message>
    <message>
        <source>&amp;Update Software (seriell)...</source>
        <translation>&amp;Update Software (serial)...</translation>
    </message>
    <message>
        <source>über Bootlader updaten...</source>
        <translation>Update through the bootloader...</translation>
    </message>
    <message>
        <source>Bootloader flashen...</source>
        <translation>Flash the bootloader...</translation>
    </message>
    <message>
        <source>&amp;Hilfe</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>Die Einstellungen konnten nicht gelesen werden (%1).</source>
        <translation>The settings could not be read (%1).</translation>
    </message>
    <message>
        <source>Löschen %p%</source>
        <translation>Erasing %p%</translation>
    </message>
    <message>
        <source>Übertragen %p%</source>
        <translation>Writing %p%</translation>
    </message>
    <message>
        <source>Vergleichen %p%</source>
        <translation>Verifying %p%</translation>
    </message>
    <message>
        <source>Die Einstellungen konnten nicht gespeichert werden (%1).</source>
        <translation>The settings could not be saved (%1).</translation>
    </message>
</context>
</TS>
