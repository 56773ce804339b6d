<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
<context>
    <name>AvrdudeConfig</name>
    <message>
        <source>ist keine Konfiguration / is not a configuration</source>
        <translation>is not a configuration</translation>
    </message>
</context>
<context>
    <name>fk::CapturedProcess</name>
    <message>
        <source>läuft bereits</source>
        <translation>already running</translation>
    </message>
</context>
<context>
    <name>fk::IspFlashJob</name>
    <message>
        <source>Datei: BOOTLOADER für Antrieb
<byte value="xd"/></source>
        <translation>File: BOOTLOADER for Antrieb
<byte value="xd"/></translation>
    </message>
    <message>
        <source>Datei: BOOTLOADER für Steuer-Kern
<byte value="xd"/></source>
        <translation>File: BOOTLOADER for Steuer-Kern
<byte value="xd"/></translation>
    </message>
    <message>
        <source>FEHLER: Arbeitsordner nicht angelegt: %1
<byte value="xd"/></source>
        <translation>ERROR: could not create the work folder: %1
<byte value="xd"/></translation>
    </message>
    <message>
        <source>FEHLER: %1
<byte value="xd"/></source>
        <translation>ERROR: %1
<byte value="xd"/></translation>
    </message>
    <message>
        <source>avrdude nicht gefunden (gesucht: %1)
<byte value="xd"/></source>
        <translation>avrdude not found (looked for: %1)
<byte value="xd"/></translation>
    </message>
    <message>
        <source>FEHLER</source>
        <translation>ERROR</translation>
    </message>
    <message>
        <source>Datei &apos;avrdude.exe&apos; nicht gefunden!</source>
        <translation>File &apos;avrdude.exe&apos; not found!</translation>
    </message>
    <message>
        <source>FEHLER: &quot;%1&quot; ist das simulierte Board in diesem Programm, avrdude erreicht es nicht.
<byte value="xd"/>The simulated board &quot;%1&quot; lives inside this program; avrdude cannot reach it. Run boardsim on a pseudo-terminal and name its path as Port in %2.
<byte value="xd"/></source>
        <translation>ERROR: the simulated board &quot;%1&quot; lives inside this program; avrdude cannot reach it. Run boardsim on a pseudo-terminal and name its path as Port in %2.
<byte value="xd"/></translation>
    </message>
    <message>
        <source>FEHLER (avrdude Code %1)</source>
        <translation>ERROR (avrdude code %1)</translation>
    </message>
</context>
</TS>
