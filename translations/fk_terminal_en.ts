<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
<context>
    <name>SessionFile</name>
    <message>
        <source>ist keine Textdatei / is not a text file</source>
        <translation>is not a text file</translation>
    </message>
    <message>
        <source>FEHLER</source>
        <translation>ERROR</translation>
    </message>
</context>
<context>
    <name>fk::TerminalPane</name>
    <message>
        <source>Sitzung speichern...</source>
        <translation>Save session...</translation>
    </message>
    <message>
        <source>Protokoll starten...</source>
        <translation>Start log...</translation>
    </message>
    <message>
        <source>FEHLER</source>
        <translation>ERROR</translation>
    </message>
    <message>
        <source>Kopieren</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Alles kopieren</source>
        <translation>Copy all</translation>
    </message>
    <message>
        <source>Protokoll beenden</source>
        <translation>Stop log</translation>
    </message>
</context>
<context>
    <name>fk::TerminalScreen</name>
    <message>
        <source>&lt;&lt;&lt; %1 Bytes verworfen, das Terminal kam nicht mit &gt;&gt;&gt;</source>
        <translation>&lt;&lt;&lt; %1 bytes dropped, the terminal could not keep up &gt;&gt;&gt;</translation>
    </message>
    <message>
        <source>
<byte value="xd"/>FEHLER: Protokoll beendet, Datei nicht schreibbar: %1
<byte value="xd"/>%2
<byte value="xd"/></source>
        <translation>
<byte value="xd"/>ERROR: log stopped, cannot write the file: %1
<byte value="xd"/>%2
<byte value="xd"/></translation>
    </message>
</context>
</TS>
