<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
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
</context>
</TS>
