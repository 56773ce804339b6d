<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
<context>
    <name>CliTexts</name>
    <message>
        <source>only one of --flash and --init-eeprom</source>
        <translation>only one of --flash and --init-eeprom</translation>
    </message>
    <message>
        <source>--port NAME is missing</source>
        <translation>--port NAME is missing</translation>
    </message>
    <message>
        <source>--no-verify belongs to --flash</source>
        <translation>--no-verify belongs to --flash</translation>
    </message>
    <message>
        <source>--force belongs to --flash</source>
        <translation>--force belongs to --flash</translation>
    </message>
    <message>
        <source>usage: flugkreisel-tool --flash FILE --port NAME [--no-verify] [--force] [--no-backup]
       flugkreisel-tool --init-eeprom --port NAME [--no-backup]
NAME is a serial port (ttyUSB0, /dev/ttyUSB0, COM3) or SIM for the simulated board.
</source>
        <translation>usage: flugkreisel-tool --flash FILE --port NAME [--no-verify] [--force] [--no-backup]
       flugkreisel-tool --init-eeprom --port NAME [--no-backup]
NAME is a serial port (ttyUSB0, /dev/ttyUSB0, COM3) or SIM for the simulated board.
</translation>
    </message>
    <message>
        <source>Datei / reading the file</source>
        <translation>reading the file</translation>
    </message>
    <message>
        <source>Verbindung zum Bootloader / connecting to the bootloader</source>
        <translation>connecting to the bootloader</translation>
    </message>
    <message>
        <source>Löschen / erasing the flash</source>
        <translation>erasing the flash</translation>
    </message>
    <message>
        <source>Schreiben / writing</source>
        <translation>writing</translation>
    </message>
    <message>
        <source>Vergleichen / verifying</source>
        <translation>verifying</translation>
    </message>
    <message>
        <source>--force sendet sie trotzdem / --force sends it anyway</source>
        <translation>--force sends it anyway</translation>
    </message>
    <message>
        <source>FEHLER beim Schritt / failed at step: Sicherung der Parameter / saving the parameters (--no-backup goes on without)</source>
        <translation>ERROR: failed at step: saving the parameters (--no-backup goes on without)</translation>
    </message>
    <message>
        <source>FEHLER: Programm zu groß für diesen Controller / program too large for this controller</source>
        <translation>ERROR: program too large for this controller</translation>
    </message>
    <message>
        <source>FEHLER beim Schritt / failed at step: %1</source>
        <translation>ERROR: failed at step: %1</translation>
    </message>
    <message>
        <source>%1 needs a %2</source>
        <translation>%1 needs a %2</translation>
    </message>
    <message>
        <source>%1 needs a value</source>
        <translation>%1 needs a value</translation>
    </message>
    <message>
        <source>%1 needs a value (%2)</source>
        <translation>%1 needs a value (%2)</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>unknown option %1</translation>
    </message>
    <message>
        <source>%1 takes no value</source>
        <translation>%1 takes no value</translation>
    </message>
    <message>
        <source>%1 needs %2 values</source>
        <translation>%1 needs %2 values</translation>
    </message>
    <message>
        <source>one command at a time, not %1 and %2</source>
        <translation>one command at a time, not %1 and %2</translation>
    </message>
    <message>
        <source>%1 belongs to a command without a window (see --help)</source>
        <translation>%1 belongs to a command without a window (see --help)</translation>
    </message>
    <message>
        <source>unexpected argument %1</source>
        <translation>unexpected argument %1</translation>
    </message>
    <message>
        <source>%1 must be the first argument</source>
        <translation>%1 must be the first argument</translation>
    </message>
    <message>
        <source>unknown argument %1</source>
        <translation>unknown argument %1</translation>
    </message>
    <message>
        <source>usage: flugkreisel-tool [/no_fk] [--port NAME]
       flugkreisel-tool --flash FILE --port NAME [--no-verify] [--force] [--no-backup]
       flugkreisel-tool --init-eeprom --port NAME [--no-backup]
       flugkreisel-tool --encode-hcx IN.hex OUT.hcx
       flugkreisel-tool --isp FILE [--port NAME]
       flugkreisel-tool --read-params N|all --out FILE|DIR --port NAME
       flugkreisel-tool --write-params N|all --in FILE|DIR --port NAME
       flugkreisel-tool --diff-params N --in FILE --port NAME
       flugkreisel-tool --history
       flugkreisel-tool --record FILE.csv --port NAME [--seconds N] [--interval MS]
       flugkreisel-tool --help | --version
</source>
        <translation>usage: flugkreisel-tool [/no_fk] [--port NAME]
       flugkreisel-tool --flash FILE --port NAME [--no-verify] [--force] [--no-backup]
       flugkreisel-tool --init-eeprom --port NAME [--no-backup]
       flugkreisel-tool --encode-hcx IN.hex OUT.hcx
       flugkreisel-tool --isp FILE [--port NAME]
       flugkreisel-tool --read-params N|all --out FILE|DIR --port NAME
       flugkreisel-tool --write-params N|all --in FILE|DIR --port NAME
       flugkreisel-tool --diff-params N --in FILE --port NAME
       flugkreisel-tool --history
       flugkreisel-tool --record FILE.csv --port NAME [--seconds N] [--interval MS]
       flugkreisel-tool --help | --version
</translation>
    </message>
    <message>
        <source>Service tool for the flight-control board Steuer-Kern: terminal, debug values,
scope, parameter sets, firmware update. The port &quot;SIM&quot; is a simulated board.
An option of a command without a window runs that command, then the program exits;
an option&apos;s value follows it (--port SIM) or its &quot;=&quot; (--port=SIM).</source>
        <translation>Service tool for the flight-control board Steuer-Kern: terminal, debug values,
scope, parameter sets, firmware update. The port &quot;SIM&quot; is a simulated board.
An option of a command without a window runs that command, then the program exits;
an option&apos;s value follows it (--port SIM) or its &quot;=&quot; (--port=SIM).</translation>
    </message>
    <message>
        <source>Show the settings pages before a parameter set arrives (only as the first argument).</source>
        <translation>Show the settings pages before a parameter set arrives (only as the first argument).</translation>
    </message>
    <message>
        <source>Options of the window system (Qt), also with two dashes:</source>
        <translation>Options of the window system (Qt), also with two dashes:</translation>
    </message>
    <message>
        <source>%1 %2
License GPL-3.0-or-later &lt;https://www.gnu.org/licenses/gpl-3.0.html&gt;
This is free software: you are free to change and redistribute it.
There is NO WARRANTY, to the extent permitted by law.
</source>
        <translation>%1 %2
License GPL-3.0-or-later &lt;https://www.gnu.org/licenses/gpl-3.0.html&gt;
This is free software: you are free to change and redistribute it.
There is NO WARRANTY, to the extent permitted by law.
</translation>
    </message>
    <message>
        <source>Exit codes of the commands without a window:</source>
        <translation>Exit codes of the commands without a window:</translation>
    </message>
    <message>
        <source>Show this help and exit.</source>
        <translation>Show this help and exit.</translation>
    </message>
    <message>
        <source>Show this help with the options of the window system and exit.</source>
        <translation>Show this help with the options of the window system and exit.</translation>
    </message>
    <message>
        <source>Show the version and the licence and exit.</source>
        <translation>Show the version and the licence and exit.</translation>
    </message>
    <message>
        <source>Serial port for this run (e.g. SIM, ttyUSB0, COM3, /dev/pts/3); the stored port stays unchanged.</source>
        <translation>Serial port for this run (e.g. SIM, ttyUSB0, COM3, /dev/pts/3); the stored port stays unchanged.</translation>
    </message>
    <message>
        <source>Update the firmware from a .hex or .hcx file through the bootloader (needs --port).</source>
        <translation>Update the firmware from a .hex or .hcx file through the bootloader (needs --port).</translation>
    </message>
    <message>
        <source>With --flash: do not read the flash back and compare.</source>
        <translation>With --flash: do not read the flash back and compare.</translation>
    </message>
    <message>
        <source>With --flash: send a file without end-of-file record or without data.</source>
        <translation>With --flash: send a file without end-of-file record or without data.</translation>
    </message>
    <message>
        <source>Re-initialise the board&apos;s EEPROM (needs --port).</source>
        <translation>Re-initialise the board&apos;s EEPROM (needs --port).</translation>
    </message>
    <message>
        <source>With --flash or --init-eeprom: do not save the five parameter sets first (without it, a backup that cannot be written stops the command, exit 3).</source>
        <translation>With --flash or --init-eeprom: do not save the five parameter sets first (without it, a backup that cannot be written stops the command, exit 3).</translation>
    </message>
    <message>
        <source>Encipher a HEX file into an .hcx file.</source>
        <translation>Encipher a HEX file into an .hcx file.</translation>
    </message>
    <message>
        <source>Flash a file (usually a bootloader) through avrdude; --port is optional.</source>
        <translation>Flash a file (usually a bootloader) through avrdude; --port is optional.</translation>
    </message>
    <message>
        <source>Back up parameter set N (1-5) into --out FILE.fkp, or all five as DIR/set1.fkp ... set5.fkp (needs --port).</source>
        <translation>Back up parameter set N (1-5) into --out FILE.fkp, or all five as DIR/set1.fkp ... set5.fkp (needs --port).</translation>
    </message>
    <message>
        <source>Write parameter set N (1-5) from --in FILE.fkp, or all five from DIR/set1.fkp ... set5.fkp, read each back and compare; a file saved by the tool brings back all 65 bytes (needs --port).</source>
        <translation>Write parameter set N (1-5) from --in FILE.fkp, or all five from DIR/set1.fkp ... set5.fkp, read each back and compare; a file saved by the tool brings back all 65 bytes (needs --port).</translation>
    </message>
    <message>
        <source>List the fields where parameter set N (1-5) and --in FILE.fkp differ; exit 1 when they do (needs --port).</source>
        <translation>List the fields where parameter set N (1-5) and --in FILE.fkp differ; exit 1 when they do (needs --port).</translation>
    </message>
    <message>
        <source>List the sets kept before each write, newest first: time, set, name, file (an ordinary parameter file for --write-params and --diff-params).</source>
        <translation>List the sets kept before each write, newest first: time, set, name, file (an ordinary parameter file for --write-params and --diff-params).</translation>
    </message>
    <message>
        <source>With --read-params: the file or folder written.</source>
        <translation>With --read-params: the file or folder written.</translation>
    </message>
    <message>
        <source>With --write-params or --diff-params: the parameter file (or folder, for --write-params all) read.</source>
        <translation>With --write-params or --diff-params: the parameter file (or folder, for --write-params all) read.</translation>
    </message>
    <message>
        <source>Record the debug values into a CSV file as &quot;Export (.csv)&quot; writes it, one line per record as it comes, until --seconds have passed, Ctrl+C or SIGTERM (needs --port).</source>
        <translation>Record the debug values into a CSV file as &quot;Export (.csv)&quot; writes it, one line per record as it comes, until --seconds have passed, Ctrl+C or SIGTERM (needs --port).</translation>
    </message>
    <message>
        <source>With --record: stop after N seconds.</source>
        <translation>With --record: stop after N seconds.</translation>
    </message>
    <message>
        <source>With --record: ask for a record every MS milliseconds (50-10000, steps of 50; default: the debug window&apos;s stored interval, else 100).</source>
        <translation>With --record: ask for a record every MS milliseconds (50-10000, steps of 50; default: the debug window&apos;s stored interval, else 100).</translation>
    </message>
    <message>
        <source>Qt platform plugin, e.g. xcb, wayland, offscreen.</source>
        <translation>Qt platform plugin, e.g. xcb, wayland, offscreen.</translation>
    </message>
    <message>
        <source>Folder of the Qt platform plugins.</source>
        <translation>Folder of the Qt platform plugins.</translation>
    </message>
    <message>
        <source>Qt platform theme.</source>
        <translation>Qt platform theme.</translation>
    </message>
    <message>
        <source>Further Qt plugin to load.</source>
        <translation>Further Qt plugin to load.</translation>
    </message>
    <message>
        <source>Geometry of the first window.</source>
        <translation>Geometry of the first window.</translation>
    </message>
    <message>
        <source>The same, on X11.</source>
        <translation>The same, on X11.</translation>
    </message>
    <message>
        <source>Icon of the windows.</source>
        <translation>Icon of the windows.</translation>
    </message>
    <message>
        <source>Title of the first window.</source>
        <translation>Title of the first window.</translation>
    </message>
    <message>
        <source>Lay the windows out from right to left.</source>
        <translation>Lay the windows out from right to left.</translation>
    </message>
    <message>
        <source>Restore the session of this name.</source>
        <translation>Restore the session of this name.</translation>
    </message>
    <message>
        <source>X11 display to use.</source>
        <translation>X11 display to use.</translation>
    </message>
    <message>
        <source>Widget style, e.g. Fusion.</source>
        <translation>Widget style, e.g. Fusion.</translation>
    </message>
    <message>
        <source>Style sheet for the widgets.</source>
        <translation>Style sheet for the widgets.</translation>
    </message>
    <message>
        <source>Print the number of widgets left at the end.</source>
        <translation>Print the number of widgets left at the end.</translation>
    </message>
    <message>
        <source>done</source>
        <translation>done</translation>
    </message>
    <message>
        <source>--encode-hcx: input not readable, enciphering failed or output not written; --diff-params: the set and the file differ</source>
        <translation>--encode-hcx: input not readable, enciphering failed or output not written; --diff-params: the set and the file differ</translation>
    </message>
    <message>
        <source>wrong arguments, also any unknown option</source>
        <translation>wrong arguments, also any unknown option</translation>
    </message>
    <message>
        <source>file not readable or not writable; --flash: no valid HEX file, or without end record or data and no --force; --flash, --init-eeprom: the parameter backup could not be written (nothing was sent to the bootloader)</source>
        <translation>file not readable or not writable; --flash: no valid HEX file, or without end record or data and no --force; --flash, --init-eeprom: the parameter backup could not be written (nothing was sent to the bootloader)</translation>
    </message>
    <message>
        <source>port not opened, bootloader or board not answering, image too large; --isp: avrdude not found; --record: port lost (the lines so far are kept)</source>
        <translation>port not opened, bootloader or board not answering, image too large; --isp: avrdude not found; --record: port lost (the lines so far are kept)</translation>
    </message>
    <message>
        <source>--flash: erasing failed</source>
        <translation>--flash: erasing failed</translation>
    </message>
    <message>
        <source>--flash: writing failed; --init-eeprom: reset not confirmed or not read back erased</source>
        <translation>--flash: writing failed; --init-eeprom: reset not confirmed or not read back erased</translation>
    </message>
    <message>
        <source>--flash: read-back differs; --write-params: a set read back differs</source>
        <translation>--flash: read-back differs; --write-params: a set read back differs</translation>
    </message>
    <message>
        <source>--read-params, --write-params, --diff-params: set number refused (0 is the read-only default set)</source>
        <translation>--read-params, --write-params, --diff-params: set number refused (0 is the read-only default set)</translation>
    </message>
    <message>
        <source>--read-params, --write-params, --diff-params, --record: board not compatible</source>
        <translation>--read-params, --write-params, --diff-params, --record: board not compatible</translation>
    </message>
    <message>
        <source>--isp: stopped with Ctrl+C; otherwise --isp exits with avrdude&apos;s code</source>
        <translation>--isp: stopped with Ctrl+C; otherwise --isp exits with avrdude&apos;s code</translation>
    </message>
    <message>
        <source>Löschen</source>
        <translation>Erasing</translation>
    </message>
    <message>
        <source>Schreiben</source>
        <translation>Writing</translation>
    </message>
    <message>
        <source>Vergleichen</source>
        <translation>Verifying</translation>
    </message>
    <message>
        <source>Die Datei enthält keine Daten / the file holds no data</source>
        <translation>the file holds no data</translation>
    </message>
    <message>
        <source>Die Datei hat keinen Ende-Datensatz, sie ist vielleicht unvollständig / the file has no end-of-file record; it may be cut off</source>
        <translation>the file has no end-of-file record; it may be cut off</translation>
    </message>
    <message>
        <source>enciphering failed</source>
        <translation>enciphering failed</translation>
    </message>
    <message>
        <source>usage: flugkreisel-tool --encode-hcx IN.hex OUT.hcx
</source>
        <translation>usage: flugkreisel-tool --encode-hcx IN.hex OUT.hcx
</translation>
    </message>
    <message>
        <source>FEHLER: Konnte COM-Port nicht öffnen ! %1</source>
        <translation>ERROR: could not open the port! %1</translation>
    </message>
    <message>
        <source>usage: flugkreisel-tool --isp FILE [--port NAME]
</source>
        <translation>usage: flugkreisel-tool --isp FILE [--port NAME]
</translation>
    </message>
    <message>
        <source>ABBRUCH.</source>
        <translation>ABORTED.</translation>
    </message>
    <message>
        <source>--isp given twice</source>
        <translation>--isp given twice</translation>
    </message>
    <message>
        <source>cannot read &quot;%1&quot;: %2</source>
        <translation>cannot read &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>usage: flugkreisel-tool --read-params N|all --out FILE.fkp|DIR --port NAME
       flugkreisel-tool --write-params N|all --in FILE.fkp|DIR --port NAME
       flugkreisel-tool --diff-params N --in FILE.fkp --port NAME
       flugkreisel-tool --history
N is a parameter set from 1 to 5; &quot;all&quot; is set1.fkp ... set5.fkp in DIR.
</source>
        <translation>usage: flugkreisel-tool --read-params N|all --out FILE.fkp|DIR --port NAME
       flugkreisel-tool --write-params N|all --in FILE.fkp|DIR --port NAME
       flugkreisel-tool --diff-params N --in FILE.fkp --port NAME
       flugkreisel-tool --history
N is a parameter set from 1 to 5; &quot;all&quot; is set1.fkp ... set5.fkp in DIR.
</translation>
    </message>
    <message>
        <source>only one of --read-params, --write-params and --diff-params</source>
        <translation>only one of --read-params, --write-params and --diff-params</translation>
    </message>
    <message>
        <source>%1 takes --in</source>
        <translation>%1 takes --in</translation>
    </message>
    <message>
        <source>--read-params takes --out</source>
        <translation>--read-params takes --out</translation>
    </message>
    <message>
        <source>--in FILE is missing</source>
        <translation>--in FILE is missing</translation>
    </message>
    <message>
        <source>--out FILE is missing</source>
        <translation>--out FILE is missing</translation>
    </message>
    <message>
        <source>FEHLER: %1</source>
        <translation>ERROR: %1</translation>
    </message>
    <message>
        <source>FEHLER</source>
        <translation>ERROR</translation>
    </message>
    <message>
        <source>FEHLER: Parametersatz %1 kann nicht gelesen werden, nur Parametersatz 1-5 / set %1 cannot be read, only sets 1-5</source>
        <translation>ERROR: parameter set %1 cannot be read, only sets 1-5</translation>
    </message>
    <message>
        <source>FEHLER: Parametersatz %1 gibt es nicht (1-5) / no such set</source>
        <translation>ERROR: there is no parameter set %1 (1-5)</translation>
    </message>
    <message>
        <source>FEHLER: Ordner nicht anlegbar / cannot create %1</source>
        <translation>ERROR: cannot create the folder %1</translation>
    </message>
    <message>
        <source>Parametersatz %1 &quot;%2&quot; -&gt; %3</source>
        <translation>Parameter set %1 &quot;%2&quot; -&gt; %3</translation>
    </message>
    <message>
        <source>%1: seit der Sicherung geändert, es gelten seine Werte / edited since it was saved: its values count, not the bytes saved</source>
        <translation>%1: edited since it was saved: its values count, not the bytes saved</translation>
    </message>
    <message>
        <source>%1: [%2] unbrauchbar, es gelten die Werte / [%2] unusable: the values count</source>
        <translation>%1: [%2] unusable: the values count</translation>
    </message>
    <message>
        <source>%1 -&gt; Parametersatz %2 &quot;%3&quot; geschrieben und verglichen: OK (alle 65 Bytes / all 65 bytes)</source>
        <translation>%1 -&gt; parameter set %2 &quot;%3&quot; written and compared: OK (all 65 bytes)</translation>
    </message>
    <message>
        <source>%1 -&gt; Parametersatz %2 &quot;%3&quot; geschrieben und verglichen: OK</source>
        <translation>%1 -&gt; parameter set %2 &quot;%3&quot; written and compared: OK</translation>
    </message>
    <message>
        <source>--history takes no other argument</source>
        <translation>--history takes no other argument</translation>
    </message>
    <message>
        <source>%1  Satz %2  &quot;%3&quot;  %4</source>
        <translation>%1  set %2  &quot;%3&quot;  %4</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a set number</source>
        <translation>&quot;%1&quot; is not a set number</translation>
    </message>
    <message>
        <source>usage: flugkreisel-tool --record FILE.csv --port NAME [--seconds N] [--interval MS]
N: whole seconds (without it, until Ctrl+C); MS: 50 to 10000 in steps of 50.
</source>
        <translation>usage: flugkreisel-tool --record FILE.csv --port NAME [--seconds N] [--interval MS]
N: whole seconds (without it, until Ctrl+C); MS: 50 to 10000 in steps of 50.
</translation>
    </message>
    <message>
        <source>unknown argument &quot;%1&quot;</source>
        <translation>unknown argument &quot;%1&quot;</translation>
    </message>
    <message>
        <source>--seconds takes a whole number of seconds, not &quot;%1&quot;</source>
        <translation>--seconds takes a whole number of seconds, not &quot;%1&quot;</translation>
    </message>
    <message>
        <source>--interval takes 50 to 10000 ms in steps of 50, not &quot;%1&quot;</source>
        <translation>--interval takes 50 to 10000 ms in steps of 50, not &quot;%1&quot;</translation>
    </message>
    <message>
        <source>%1 Datensätze / records</source>
        <translation>%1 records</translation>
    </message>
    <message>
        <source>%1 Datensätze / records -&gt; %2</source>
        <translation>%1 records -&gt; %2</translation>
    </message>
    <message>
        <source>Port geschlossen / port closed</source>
        <translation>port closed</translation>
    </message>
    <message>
        <source>%1 Datensätze / records, %2/s</source>
        <translation>%1 records, %2/s</translation>
    </message>
    <message>
        <source>FEHLER: Datei kann nicht geschrieben werden / cannot write %1: %2</source>
        <translation>ERROR: cannot write %1: %2</translation>
    </message>
    <message>
        <source>--lang takes de or en, not %1</source>
        <translation>--lang takes de or en, not %1</translation>
    </message>
    <message>
        <source>Language of the texts for this run: de (German) or en (English); the choice stored in the help window stays unchanged.</source>
        <translation>Language of the texts for this run: de (German) or en (English); the choice stored in the help window stays unchanged.</translation>
    </message>
</context>
</TS>
