#pragma once
// The options the program knows, in one list, and the one parser that reads them for the
// windows and for the commands without a window alike. Anything else that looks like an
// option is refused, so that a mistyped command fails instead of opening the window.
#include <QString>
#include <QStringList>
#include <cstdio>
#include <string_view>
#include <vector>

namespace fk::cli {

enum class OptionUse {
  Info,           // prints and ends the program: --help, --version
  Window,         // a run of the windows; --port also serves the commands
  Command,        // a command without a window
  CommandOption,  // belongs to a command (--force, --out, ...)
  WindowSystem,   // Qt's own, handed to the window system as it reads them
};

struct KnownOption {
  const char* name;        // "--port"; the window system's with one dash: "-platform"
  int values;              // arguments that follow it
  const char* valueNames;  // shown in --help, e.g. "file"
  const char* help;        // its line in --help (--help-all for the window system's)
  OptionUse use;
  char shortName = 0;  // -p for --port
  // The commands it goes with, as its help says: "--flash --init-eeprom". A command given
  // with an option that goes with none of its own is refused.
  std::string_view commands = {};
};

// One line per option; a new option is added here, with its text for --help and, for an
// option of a command, the commands it goes with.
inline constexpr KnownOption kKnownOptions[] = {
    {"--help", 0, nullptr, QT_TRANSLATE_NOOP("CliTexts", "Show this help and exit."),
     OptionUse::Info, 'h'},
    {"--help-all", 0, nullptr,
     QT_TRANSLATE_NOOP("CliTexts", "Show this help with the options of the window system and exit."),
     OptionUse::Info},
    {"--version", 0, nullptr,
     QT_TRANSLATE_NOOP("CliTexts", "Show the version and the licence and exit."), OptionUse::Info,
     'v'},
    {"--port", 1, "name",
     QT_TRANSLATE_NOOP(
         "CliTexts",
         "Serial port for this run (e.g. SIM, ttyUSB0, COM3, /dev/pts/3); the stored port stays "
         "unchanged."),
     OptionUse::Window, 'p',
     "--flash --init-eeprom --isp --read-params --write-params --diff-params --record"},
    {"--lang", 1, "de|en",
     QT_TRANSLATE_NOOP("CliTexts",
                       "Language of the texts for this run: de (German) or en (English); the "
                       "choice stored in the help window stays unchanged."),
     OptionUse::Window},
    {"--flash", 1, "file",
     QT_TRANSLATE_NOOP(
         "CliTexts",
         "Update the firmware from a .hex or .hcx file through the bootloader (needs --port)."),
     OptionUse::Command},
    {"--no-verify", 0, nullptr,
     QT_TRANSLATE_NOOP("CliTexts", "With --flash: do not read the flash back and compare."),
     OptionUse::CommandOption, 0, "--flash"},
    {"--force", 0, nullptr,
     QT_TRANSLATE_NOOP("CliTexts",
                       "With --flash: send a file without end-of-file record or without data."),
     OptionUse::CommandOption, 0, "--flash"},
    {"--init-eeprom", 0, nullptr,
     QT_TRANSLATE_NOOP("CliTexts", "Re-initialise the board's EEPROM (needs --port)."),
     OptionUse::Command},
    {"--no-backup", 0, nullptr,
     QT_TRANSLATE_NOOP(
         "CliTexts",
         "With --flash or --init-eeprom: do not save the five parameter sets first (without it, a "
         "backup that cannot be written stops the command, exit 3)."),
     OptionUse::CommandOption, 0, "--flash --init-eeprom"},
    {"--encode-hcx", 2, "in.hex> <out.hcx",
     QT_TRANSLATE_NOOP("CliTexts", "Encipher a HEX file into an .hcx file."), OptionUse::Command},
    {"--isp", 1, "file",
     QT_TRANSLATE_NOOP("CliTexts",
                       "Flash a file (usually a bootloader) through avrdude; --port is optional."),
     OptionUse::Command},
    {"--read-params", 1, "N|all",
     QT_TRANSLATE_NOOP(
         "CliTexts",
         "Back up parameter set N (1-5) into --out FILE.fkp, or all five as DIR/set1.fkp ... "
         "set5.fkp (needs --port)."),
     OptionUse::Command},
    {"--write-params", 1, "N|all",
     QT_TRANSLATE_NOOP(
         "CliTexts",
         "Write parameter set N (1-5) from --in FILE.fkp, or all five from DIR/set1.fkp ... "
         "set5.fkp, read each back and compare; a file saved by the tool brings back all 65 bytes "
         "(needs --port)."),
     OptionUse::Command},
    {"--diff-params", 1, "N",
     QT_TRANSLATE_NOOP(
         "CliTexts",
         "List the fields where parameter set N (1-5) and --in FILE.fkp differ; exit 1 when they "
         "do (needs --port)."),
     OptionUse::Command},
    {"--history", 0, nullptr,
     QT_TRANSLATE_NOOP(
         "CliTexts",
         "List the sets kept before each write, newest first: time, set, name, file (an ordinary "
         "parameter file for --write-params and --diff-params)."),
     OptionUse::Command},
    {"--out", 1, "file|dir",
     QT_TRANSLATE_NOOP("CliTexts", "With --read-params: the file or folder written."),
     OptionUse::CommandOption, 0, "--read-params"},
    {"--in", 1, "file|dir",
     QT_TRANSLATE_NOOP("CliTexts",
                       "With --write-params or --diff-params: the parameter file (or "
                       "folder, for --write-params all) read."),
     OptionUse::CommandOption, 0, "--write-params --diff-params"},
    {"--record", 1, "file.csv",
     QT_TRANSLATE_NOOP(
         "CliTexts",
         "Record the debug values into a CSV file as \"Export (.csv)\" writes it, one line per "
         "record as it comes, until --seconds have passed, Ctrl+C or SIGTERM (needs --port)."),
     OptionUse::Command},
    {"--seconds", 1, "N", QT_TRANSLATE_NOOP("CliTexts", "With --record: stop after N seconds."),
     OptionUse::CommandOption, 0, "--record"},
    {"--interval", 1, "ms",
     QT_TRANSLATE_NOOP(
         "CliTexts",
         "With --record: ask for a record every MS milliseconds (50-10000, steps of 50; default: the "
         "debug window's stored interval, else 100)."),
     OptionUse::CommandOption, 0, "--record"},
    // Qt reads these itself when the windows start (also with two dashes).
    {"-platform", 1, "name[:options]",
     QT_TRANSLATE_NOOP("CliTexts", "Qt platform plugin, e.g. xcb, wayland, offscreen."),
     OptionUse::WindowSystem},
    {"-platformpluginpath", 1, "path",
     QT_TRANSLATE_NOOP("CliTexts", "Folder of the Qt platform plugins."), OptionUse::WindowSystem},
    {"-platformtheme", 1, "theme", QT_TRANSLATE_NOOP("CliTexts", "Qt platform theme."),
     OptionUse::WindowSystem},
    {"-plugin", 1, "plugin", QT_TRANSLATE_NOOP("CliTexts", "Further Qt plugin to load."),
     OptionUse::WindowSystem},
    {"-qwindowgeometry", 1, "geometry",
     QT_TRANSLATE_NOOP("CliTexts", "Geometry of the first window."), OptionUse::WindowSystem},
    {"-geometry", 1, "geometry", QT_TRANSLATE_NOOP("CliTexts", "The same, on X11."),
     OptionUse::WindowSystem},
    {"-qwindowicon", 1, "icon", QT_TRANSLATE_NOOP("CliTexts", "Icon of the windows."),
     OptionUse::WindowSystem},
    {"-qwindowtitle", 1, "title", QT_TRANSLATE_NOOP("CliTexts", "Title of the first window."),
     OptionUse::WindowSystem},
    {"-reverse", 0, nullptr,
     QT_TRANSLATE_NOOP("CliTexts", "Lay the windows out from right to left."),
     OptionUse::WindowSystem},
    {"-session", 1, "session", QT_TRANSLATE_NOOP("CliTexts", "Restore the session of this name."),
     OptionUse::WindowSystem},
    {"-display", 1, "display", QT_TRANSLATE_NOOP("CliTexts", "X11 display to use."),
     OptionUse::WindowSystem},
    {"-style", 1, "style", QT_TRANSLATE_NOOP("CliTexts", "Widget style, e.g. Fusion."),
     OptionUse::WindowSystem},
    {"-stylesheet", 1, "file", QT_TRANSLATE_NOOP("CliTexts", "Style sheet for the widgets."),
     OptionUse::WindowSystem},
    {"-widgetcount", 0, nullptr,
     QT_TRANSLATE_NOOP("CliTexts", "Print the number of widgets left at the end."),
     OptionUse::WindowSystem},
};

// One of the program's own options as given, with its values; or a plain argument.
struct GivenArgument {
  const KnownOption* option = nullptr;  // nullptr: a plain argument
  QString plain;
  QStringList values;

  QString text() const { return option ? QString::fromLatin1(option->name) : plain; }
};

// The arguments as the parser read them.
struct CommandLine {
  QString error;  // why they are refused (e.g. "unknown option \"-Z\""); empty when usable
  // The program's own options in one form, "--port" "SIM" for --port=SIM, -p SIM or
  // --port SIM, then the other arguments as given. The window system's are left out.
  QStringList arguments;
  // The same with the window system's options in the form Qt reads them ("-platform" "xcb"),
  // for the start of the windows.
  QStringList windowArguments;
  QString command;  // the command without a window, e.g. "--flash"; empty for the windows
  bool help = false;
  bool helpAll = false;
  bool version = false;
  QString port;  // the last --port
  // The last --lang, "de" or "en"; empty when not given. It is the whole run's, read before
  // the rest (GivenLanguage), and kept out of the arguments, given and windowArguments.
  QString language;
  // The program's own options and the plain arguments in the order given; the window
  // system's are left out.
  std::vector<GivenArgument> given;

  bool info() const { return help || helpAll || version; }
  bool has(std::string_view option) const { return last(option) != nullptr; }
  // The value of the option's last appearance; empty when it is not given.
  QString value(std::string_view option) const;
  const GivenArgument* last(std::string_view option) const;
};

// arguments excludes the program name. A value is the argument after its option whatever it
// looks like, or the text after "=" in the same argument. For a run of the windows only
// window options are accepted, and "/no_fk" only as the first of the program's arguments.
CommandLine ParseCommandLine(const QStringList& arguments);

// The value of the last --lang among arguments, read before anything else so that even a
// refusal of the other arguments is worded in that language; empty when none is given.
QString GivenLanguage(const QStringList& arguments);

// Whether a given argument goes with one of family's commands ("--flash --init-eeprom"): the
// command itself, or an option whose row names one. A plain argument goes with none.
bool GoesWith(const GivenArgument& given, std::string_view family);

// What a command refuses before it looks at its own options' values: the first given
// argument, in order, that goes with none of family's commands ("unknown argument \"--out\""),
// or, when twice is not empty, a second of family's commands (twice is then the refusal).
// Empty when there is none. family: "--read-params --write-params --diff-params".
QString FamilyFault(const CommandLine& line, std::string_view family, const QString& twice);

// Writes "flugkreisel-tool: <error>" and the usage to err; returns 2.
int RefuseArguments(const CommandLine& line, std::FILE* err = stderr);

// Lines that say how the program is called, ending in a line break.
QString UsageText();

// --help: every option from the list, the exit codes; with all, also the window system's.
QString HelpText(bool all);

// --version: the name and version on the first line, then the licence.
QString VersionText();

struct ExitCode {
  int code;
  const char* meaning;
};

// What the headless commands' exit codes mean, as --help lists them.
inline constexpr ExitCode kExitCodes[] = {
    {0, QT_TRANSLATE_NOOP("CliTexts", "done")},
    {1,
     QT_TRANSLATE_NOOP("CliTexts",
                       "--encode-hcx: input not readable, enciphering failed or output not written; "
                       "--diff-params: the set and the file differ")},
    {2, QT_TRANSLATE_NOOP("CliTexts", "wrong arguments, also any unknown option")},
    {3, QT_TRANSLATE_NOOP(
            "CliTexts",
            "file not readable or not writable; --flash: no valid HEX file, or without end "
            "record or data and no --force; --flash, --init-eeprom: the parameter backup could "
            "not be written (nothing was sent to the bootloader)")},
    {4,
     QT_TRANSLATE_NOOP("CliTexts",
                       "port not opened, bootloader or board not answering, image too large; --isp: "
                       "avrdude not found; --record: port lost (the lines so far are kept)")},
    {5, QT_TRANSLATE_NOOP("CliTexts", "--flash: erasing failed")},
    {6, QT_TRANSLATE_NOOP(
            "CliTexts",
            "--flash: writing failed; --init-eeprom: reset not confirmed or not read back erased")},
    {7, QT_TRANSLATE_NOOP("CliTexts",
                          "--flash: read-back differs; --write-params: a set read back differs")},
    {8,
     QT_TRANSLATE_NOOP(
         "CliTexts",
         "--read-params, --write-params, --diff-params: set number refused (0 is the read-only default set)")},
    {9, QT_TRANSLATE_NOOP(
            "CliTexts",
            "--read-params, --write-params, --diff-params, --record: board not compatible")},
    {130,
     QT_TRANSLATE_NOOP("CliTexts",
                       "--isp: stopped with Ctrl+C; otherwise --isp exits with avrdude's code")},
};

// The "Exit codes:" block of --help, from kExitCodes, ending in a line break.
QString ExitCodesText();

}  // namespace fk::cli
