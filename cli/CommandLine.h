#pragma once
// The options the program knows, in one list: anything else that starts with "--" is refused,
// so that a mistyped headless command fails instead of opening the window.
#include <QString>
#include <QStringList>

namespace fk::cli {

struct KnownOption {
  const char* name;
  int values;  // arguments that follow it
};

// One line per option; a new headless option is added here.
inline constexpr KnownOption kKnownOptions[] = {
    {"--help", 0},
    {"--help-all", 0},
    {"--version", 0},
    {"--port", 1},
    {"--flash", 1},
    {"--no-verify", 0},
    {"--force", 0},
    {"--init-eeprom", 0},
    {"--encode-hcx", 2},
    {"--isp", 1},
    {"--read-params", 1},
    {"--write-params", 1},
    {"--out", 1},
    {"--in", 1},
};

// The first argument that starts with "--" and is not known ("--port=X" counts as "--port");
// empty when there is none. Values of known options are skipped.
QString FirstUnknownOption(const QStringList& arguments);

// Lines that say how the program is called, ending in a line break.
const char* UsageText();

}  // namespace fk::cli
