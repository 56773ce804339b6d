<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
<context>
    <name>BoardPort</name>
    <message>
        <source>Schnittstelle verloren / port lost: %1</source>
        <translation>Port lost: %1</translation>
    </message>
</context>
<context>
    <name>PortAdapter</name>
    <message>
        <source>USB-Adapter %1: </source>
        <translation>USB adapter %1: </translation>
    </message>
    <message>
        <source> - niedrige Latenz / low latency</source>
        <translation> - low latency</translation>
    </message>
    <message>
        <source> (Latenz-Timer %1 ms)</source>
        <translation> (latency timer %1 ms)</translation>
    </message>
    <message>
        <source> - Latenz-Timer / latency timer %1 ms</source>
        <translation> - latency timer %1 ms</translation>
    </message>
</context>
<context>
    <name>fk::BoardPort</name>
    <message>
        <source>FEHLER</source>
        <translation>ERROR</translation>
    </message>
    <message>
        <source>Es trat ein Fehler beim Schreiben auf dem Comport auf. Schnittstelle deaktivert!</source>
        <translation>Writing to the serial port failed. The port has been closed!</translation>
    </message>
</context>
<context>
    <name>fk::SerialPortBackend</name>
    <message>
        <source>Keine Berechtigung für %1 / permission denied. Your user must be a member of the group &quot;%2&quot; that owns the device (sudo usermod -aG %2 $USER, then log in again).</source>
        <translation>Permission denied for %1. Your user must be a member of the group &quot;%2&quot; that owns the device (sudo usermod -aG %2 $USER, then log in again).</translation>
    </message>
    <message>
        <source>%1 wird von einem anderen Programm benutzt / the port is in use by another program (%2).</source>
        <translation>%1 is in use by another program (%2).</translation>
    </message>
    <message>
        <source>%1 nicht gefunden / no such port (%2).</source>
        <translation>%1: no such port (%2).</translation>
    </message>
    <message>
        <source>Gerät getrennt / device disconnected</source>
        <translation>Device disconnected</translation>
    </message>
</context>
</TS>
