<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
<context>
    <name>BootloaderLink</name>
    <message>
        <source>
<byte value="xd"/>FEHLER: Konnte COM-Port nicht öffnen !
<byte value="xd"/>%1</source>
        <translation>
<byte value="xd"/>ERROR: Could not open the serial port!
<byte value="xd"/>%1</translation>
    </message>
    <message>
        <source><byte value="xd"/>
Verbinde (ggf. Resetten).</source>
        <translation><byte value="xd"/>
Connecting (reset the board if needed).</translation>
    </message>
    <message>
        <source>
<byte value="xd"/>ERROR: Inkomp. Bootloader - ABBRUCH</source>
        <translation>
<byte value="xd"/>ERROR: Incompatible bootloader - aborted</translation>
    </message>
    <message>
        <source>
<byte value="xd"/>TIMEOUT!</source>
        <translation>
<byte value="xd"/>TIMEOUT!</translation>
    </message>
    <message>
        <source>
<byte value="xd"/>Controller: %1 unbekannt - ABBRUCH</source>
        <translation>
<byte value="xd"/>Controller: %1 unknown - aborted</translation>
    </message>
    <message>
        <source>
<byte value="xd"/>Controller: %1</source>
        <translation>
<byte value="xd"/>Controller: %1</translation>
    </message>
    <message>
        <source>
<byte value="xd"/>Bootloader V%1.%2</source>
        <translation>
<byte value="xd"/>Bootloader V%1.%2</translation>
    </message>
    <message>
        <source>
<byte value="xd"/>Transmit-Buffer: nicht unterstützt - ABBRUCH</source>
        <translation>
<byte value="xd"/>Block transfer: not supported - aborted</translation>
    </message>
    <message>
        <source>
<byte value="xd"/>Sende-Buffer: %1 Bytes</source>
        <translation>
<byte value="xd"/>Block size: %1 bytes</translation>
    </message>
    <message>
        <source> - nicht unterstützt (1..%1) - ABBRUCH</source>
        <translation> - not supported (1..%1) - aborted</translation>
    </message>
    <message>
        <source> - ungerade, nicht unterstützt - ABBRUCH</source>
        <translation> - odd, not supported - aborted</translation>
    </message>
    <message>
        <source>
<byte value="xd"/>Übertrage Daten.</source>
        <translation>
<byte value="xd"/>Writing data.</translation>
    </message>
    <message>
        <source>
<byte value="xd"/>Vergleiche Daten</source>
        <translation>
<byte value="xd"/>Verifying data</translation>
    </message>
    <message>
        <source>FEHLER</source>
        <translation>ERROR</translation>
    </message>
    <message>
        <source>FEHLER
<byte value="xd"/>%1</source>
        <translation>ERROR
<byte value="xd"/>%1</translation>
    </message>
    <message>
        <source>
<byte value="xd"/>EEPROM init. vorbereiten...</source>
        <translation>
<byte value="xd"/>Preparing the EEPROM reset...</translation>
    </message>
</context>
<context>
    <name>EepromInit</name>
    <message>
        <source>EEPROM initalisieren...</source>
        <translation>Reset EEPROM...</translation>
    </message>
    <message>
        <source>Wollen Sie wirklich das EEPROM neu initalisieren ?

Alle Parameter werden auf Defaultwerte zurückgesetzt !</source>
        <translation>Do you really want to reset the EEPROM?

All parameters will be set back to their defaults!</translation>
    </message>
    <message>
        <source>EEPROM neu initalisieren:</source>
        <translation>Resetting the EEPROM:</translation>
    </message>
    <message>
        <source>
<byte value="xd"/>Reset...</source>
        <translation>
<byte value="xd"/>Reset...</translation>
    </message>
</context>
</TS>
