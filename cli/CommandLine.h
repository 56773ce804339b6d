#pragma once
// The options the program knows, in one list: anything else that starts with "--" is refused,
// so that a mistyped headless command fails instead of opening the window.
#include <QString>
#include <QStringList>

namespace fk::cli {

struct KnownOption {
  const char* name;
  int values;  // arguments that follow it
  const char* valueNames = nullptr;  // shown in --help, e.g. "file"
  const char* help = nullptr;        // its line in --help; --help, --version and --port have theirs
};

// One line per option; a new headless option is added here, with its text for --help.
inline constexpr KnownOption kKnownOptions[] = {
    {"--help", 0},
    {"--help-all", 0},
    {"--version", 0},
    {"--port", 1},
    {"--flash", 1, "file",
     "Update the firmware from a .hex or .hcx file through the bootloader (needs --port)."},
    {"--no-verify", 0, nullptr, "With --flash: do not read the flash back and compare."},
    {"--force", 0, nullptr,
     "With --flash: send a file without end-of-file record or without data."},
    {"--init-eeprom", 0, nullptr, "Re-initialise the board's EEPROM (needs --port)."},
    {"--no-backup", 0, nullptr,
     "With --flash or --init-eeprom: do not save the five parameter sets first (without it, a "
     "backup that cannot be written stops the command, exit 3)."},
    {"--encode-hcx", 2, "in.hex> <out.hcx", "Encipher a HEX file into an .hcx file."},
    {"--isp", 1, "file",
     "Flash a file (usually a bootloader) through avrdude; --port is optional."},
    {"--read-params", 1, "N|all",
     "Back up parameter set N (1-5) into --out FILE.fkp, or all five as DIR/set1.fkp ... "
     "set5.fkp (needs --port)."},
    {"--write-params", 1, "N|all",
     "Write parameter set N (1-5) from --in FILE.fkp, or all five from DIR/set1.fkp ... "
     "set5.fkp, read each back and compare; a file saved by the tool brings back all 65 bytes "
     "(needs --port)."},
    {"--diff-params", 1, "N",
     "List the fields where parameter set N (1-5) and --in FILE.fkp differ; exit 1 when they "
     "do (needs --port)."},
    {"--out", 1, "file|dir", "With --read-params: the file or folder written."},
    {"--in", 1, "file|dir", "With --write-params or --diff-params: the parameter file (or "
     "folder, for --write-params all) read."},
};

struct ExitCode {
  int code;
  const char* meaning;
};

// What the headless commands' exit codes mean, as --help lists them.
inline constexpr ExitCode kExitCodes[] = {
    {0, "done"},
    {1, "--encode-hcx: input not readable, enciphering failed or output not written; "
        "--diff-params: the set and the file differ"},
    {2, "wrong arguments (also any unknown option that starts with --)"},
    {3, "file not readable or not writable; --flash: no valid HEX file, or without end "
        "record or data and no --force; --flash, --init-eeprom: the parameter backup could "
        "not be written (nothing was sent to the bootloader)"},
    {4, "port not opened, bootloader or board not answering, image too large; --isp: "
        "avrdude not found"},
    {5, "--flash: erasing failed"},
    {6, "--flash: writing failed; --init-eeprom: reset not confirmed or not read back erased"},
    {7, "--flash: read-back differs; --write-params: a set read back differs"},
    {8, "--read-params, --write-params, --diff-params: set number refused (0 is the read-only default set)"},
    {9, "--read-params, --write-params, --diff-params: board not compatible"},
    {130, "--isp: stopped with Ctrl+C; otherwise --isp exits with avrdude's code"},
};

// The first argument that starts with "--" and is not known ("--port=X" counts as "--port");
// empty when there is none. Values of known options are skipped.
QString FirstUnknownOption(const QStringList& arguments);

// Lines that say how the program is called, ending in a line break.
const char* UsageText();

// The "Exit codes:" block of --help, from kExitCodes, ending in a line break.
QString ExitCodesText();

}  // namespace fk::cli
