<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
<context>
    <name>FirmwareUpdate</name>
    <message>
        <source>Über Bootloader updaten...</source>
        <translation>Update through the bootloader...</translation>
    </message>
    <message>
        <source>HEX-Datei (*.hex *.hcx)</source>
        <translation>HEX file (*.hex *.hcx)</translation>
    </message>
    <message>
        <source>FEHLER</source>
        <translation>ERROR</translation>
    </message>
    <message>
        <source>Ein Bootloader muss mit einem ISP-Programm übertragen werden!</source>
        <translation>A bootloader has to be flashed with an ISP programmer!</translation>
    </message>
    <message>
        <source>Flashprogramm - Update</source>
        <translation>Firmware update</translation>
    </message>
    <message>
        <source>
<byte value="xd"/>============================</source>
        <translation>
<byte value="xd"/>============================</translation>
    </message>
    <message>
        <source>
<byte value="xd"/>Programmgröße: %1 Bytes</source>
        <translation>
<byte value="xd"/>Program size: %1 bytes</translation>
    </message>
    <message>
        <source>
<byte value="xd"/>Reset...</source>
        <translation>
<byte value="xd"/>Reset...</translation>
    </message>
    <message>
        <source>Die Datei enthält keine Daten.
The file holds no data.</source>
        <translation>The file holds no data.</translation>
    </message>
    <message>
        <source>Die Datei hat keinen Ende-Datensatz, sie ist vielleicht unvollständig.
The file has no end-of-file record; it may be cut off.</source>
        <translation>The file has no end-of-file record; it may be cut off.</translation>
    </message>
    <message>
        <source>Hinweis</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>%1

Trotzdem übertragen?
Send it to the board anyway?</source>
        <translation>%1

Send it to the board anyway?</translation>
    </message>
    <message>
        <source>
<byte value="xd"/>%1
<byte value="xd"/>Nicht übertragen / not sent.</source>
        <translation>
<byte value="xd"/>%1
<byte value="xd"/>Not sent.</translation>
    </message>
    <message>
        <source>
<byte value="xd"/>Programm zu groß für diesen Controller: %1 Bytes, höchstens %2 Bytes - ABBRUCH
<byte value="xd"/>Program too large for this controller: %1 bytes, at most %2 bytes - aborted</source>
        <translation>
<byte value="xd"/>Program too large for this controller: %1 bytes, at most %2 bytes - aborted</translation>
    </message>
    <message>
        <source>
<byte value="xd"/>Lösche Flash...</source>
        <translation>
<byte value="xd"/>Erasing flash...</translation>
    </message>
</context>
<context>
    <name>HcxKeys</name>
    <message>
        <source>
<byte value="xd"/>Hinweis: Der gespeicherte Schlüssel %1 hat nicht die richtige Länge (%2 Zeichen, Windows-1252); der eingebaute Schlüssel wird benutzt.
<byte value="xd"/>Note: the stored key %1 does not have the right length (%2 characters, Windows-1252); the built-in key is used.</source>
        <translation>
<byte value="xd"/>Note: the stored key %1 does not have the right length (%2 characters, Windows-1252); the built-in key is used.</translation>
    </message>
</context>
<context>
    <name>HexFile</name>
    <message>
        <source><byte value="xd"/>
Unerwartetes Zeichen (%1) in Zeile %2 - ABBRUCH<byte value="xd"/>
Unexpected character (%1) in line %2 - Abort!<byte value="xd"/>
</source>
        <translation><byte value="xd"/>
Unexpected character (%1) in line %2 - aborted<byte value="xd"/>
</translation>
    </message>
    <message>
        <source><byte value="xd"/>
 Address out of range in line %1 - FEHLER!</source>
        <translation><byte value="xd"/>
 Address out of range in line %1 - ERROR!</translation>
    </message>
    <message>
        <source>
<byte value="xd"/>Unknown record type %1 in line %2 ignored.
<byte value="xd"/></source>
        <translation>
<byte value="xd"/>Unknown record type %1 in line %2 ignored.
<byte value="xd"/></translation>
    </message>
    <message>
        <source><byte value="xd"/>
 Checksum error in line %1 - FEHLER!</source>
        <translation><byte value="xd"/>
 Checksum error in line %1 - ERROR!</translation>
    </message>
    <message>
        <source><byte value="xd"/>
 Line %1 too short - FEHLER!</source>
        <translation><byte value="xd"/>
 Line %1 too short - ERROR!</translation>
    </message>
    <message>
        <source>ist keine HEX-Datei / is not a HEX file</source>
        <translation>is not a HEX file</translation>
    </message>
    <message>
        <source>ist keine .hcx-Datei / is not a .hcx file</source>
        <translation>is not a .hcx file</translation>
    </message>
    <message>
        <source>
<byte value="xd"/>Lese Datei...</source>
        <translation>
<byte value="xd"/>Reading file...</translation>
    </message>
    <message>
        <source>Fehler bei Dekodierung!</source>
        <translation>Decoding failed!</translation>
    </message>
</context>
<context>
    <name>LatencyHint</name>
    <message>
        <source>
<byte value="xd"/>Hinweis: Der Latenz-Timer des USB-Adapters%2 hielt die Antworten des Boards zurück. Schneller mit 1 ms:
<byte value="xd"/>Geräte-Manager &gt; Anschlüsse (COM &amp; LPT) &gt; %1 &gt; Eigenschaften &gt; Port Settings &gt; Advanced &gt; Latency Timer (msec): 1
<byte value="xd"/>Note: the USB adapter&apos;s latency timer%2 held the board&apos;s replies back; set it to 1 ms:
<byte value="xd"/>Device Manager &gt; Ports (COM &amp; LPT) &gt; %1 &gt; Properties &gt; Port Settings &gt; Advanced &gt; Latency Timer (msec): 1</source>
        <translation>
<byte value="xd"/>Note: the USB adapter&apos;s latency timer%2 held the board&apos;s replies back; set it to 1 ms:
<byte value="xd"/>Device Manager &gt; Ports (COM &amp; LPT) &gt; %1 &gt; Properties &gt; Port Settings &gt; Advanced &gt; Latency Timer (msec): 1</translation>
    </message>
    <message>
        <source>
<byte value="xd"/>Hinweis: Der Latenz-Timer des USB-Adapters%2 hielt die Antworten des Boards zurück. Schneller mit 1 ms:
<byte value="xd"/>echo 1 | sudo tee %1
<byte value="xd"/>Note: the USB adapter&apos;s latency timer%2 held the board&apos;s replies back; the command above sets it to 1 ms.</source>
        <translation>
<byte value="xd"/>Note: the USB adapter&apos;s latency timer%2 held the board&apos;s replies back; this command sets it to 1 ms:
<byte value="xd"/>echo 1 | sudo tee %1</translation>
    </message>
</context>
</TS>
