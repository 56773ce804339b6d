<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
<context>
    <name>CoreTexts</name>
    <message>
        <source>FEHLER</source>
        <translation>ERROR</translation>
    </message>
    <message>
        <source>FEHLER: </source>
        <translation>ERROR: </translation>
    </message>
    <message>
        <source>Hinweis</source>
        <translation>Note</translation>
    </message>
</context>
<context>
    <name>UserFile</name>
    <message>
        <source>FlushFileBuffers: Fehler %1</source>
        <translation>FlushFileBuffers: error %1</translation>
    </message>
    <message>
        <source>Datei nicht gefunden / file not found</source>
        <translation>File not found</translation>
    </message>
    <message>
        <source> (höchstens %1 Bytes / at most %1 bytes)</source>
        <translation> (at most %1 bytes)</translation>
    </message>
    <message>
        <source>Datei zu groß / file too large</source>
        <translation>File too large</translation>
    </message>
    <message>
        <source>Datei wurde beim Lesen geändert / file changed while it was read</source>
        <translation>File changed while it was read</translation>
    </message>
    <message>
        <source>Datei kann nicht gelesen werden / cannot read: %1</source>
        <translation>Cannot read: %1</translation>
    </message>
    <message>
        <source>Datei kann nicht gelesen werden / cannot read %1: %2</source>
        <translation>Cannot read %1: %2</translation>
    </message>
    <message>
        <source>Datei kann nicht geschrieben werden / cannot write: %1</source>
        <translation>Cannot write: %1</translation>
    </message>
    <message>
        <source>Datei kann nicht geschrieben werden / cannot write %1: %2</source>
        <translation>Cannot write %1: %2</translation>
    </message>
    <message>
        <source>%1, not replaced</source>
        <translation>%1, not replaced</translation>
    </message>
    <message>
        <source>ist keine gewöhnliche Datei / is not a regular file</source>
        <translation>is not a regular file</translation>
    </message>
    <message>
        <source>ist ein Ordner / is a folder, not a file</source>
        <translation>is a folder, not a file</translation>
    </message>
    <message>
        <source>ist ein Verweis ins Leere / is a link to nothing</source>
        <translation>is a link to nothing</translation>
    </message>
    <message>
        <source>ist die Eingabedatei / is the input file</source>
        <translation>is the input file</translation>
    </message>
    <message>
        <source>nicht geöffnet / not open</source>
        <translation>not open</translation>
    </message>
</context>
</TS>
