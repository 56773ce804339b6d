#pragma once
// Commands that run without a window (for scripts and machines without a desktop).
#include <QStringList>

#include "firmware/HcxKeys.h"

namespace fk::cli {

struct CommandLine;

// Runs the headless command the arguments ask for and returns its exit code, or -1 when
// the arguments ask for none or for --help or --version. Arguments that ParseCommandLine
// refuses give the usage and 2. arguments excludes the program name. keys: the .hcx
// key strings of the program's settings store; storedPort: the port the window would use;
// storedInterval: the debug window's stored record interval in ms.
int RunHeadlessCommand(const QStringList& arguments, const HcxKeys& keys,
                       const QString& storedPort = {}, int storedInterval = 100);
// The same on arguments ParseCommandLine accepted.
int RunHeadlessCommand(const CommandLine& line, const HcxKeys& keys, const QString& storedPort,
                       int storedInterval);

}  // namespace fk::cli
