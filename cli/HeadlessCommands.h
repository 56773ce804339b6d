#pragma once
// Commands that run without a window (for scripts and machines without a desktop).
#include <QStringList>

namespace fk::cli {

// Runs the headless command the arguments ask for and returns its exit code, or -1 when
// the arguments ask for none (the program then starts its windows). arguments excludes the
// program name.
int RunHeadlessCommand(const QStringList& arguments);

}  // namespace fk::cli
