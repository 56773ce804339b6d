#pragma once
// Headless backup and restore of parameter sets:
//   --read-params N|all --out FILE|DIR --port NAME
//   --write-params N --in FILE --port NAME
//   --diff-params N --in FILE --port NAME (exit 1 when the set differs from the file)
#include <QStringList>

namespace fk::cli {

struct CommandLine;
struct HeadlessSetup;

enum ParamsExit : int {
  kParamsOk = 0,
  kParamsDiffers = 1,  // --diff-params: the set is not the file's
  kParamsUsage = 2,
  kParamsFile = 3,          // parameter file not readable or not writable
  kParamsNoReply = 4,       // port not opened or the board did not answer
  kParamsReadBack = 7,      // the set read back differs from the one written
  kParamsRefused = 8,       // set number refused (0 is the read-only default set)
  kParamsIncompatible = 9,  // the board's compatibility number is not the tool's
};

// -1 when the arguments ask for neither command.
int RunParamsCommand(const QStringList& arguments);
// The same on a clock, streams and simulated board of the caller's.
int RunParamsCommand(const QStringList& arguments, const HeadlessSetup& setup);
// The same on arguments ParseCommandLine accepted.
int RunParamsCommand(const CommandLine& line, const HeadlessSetup& setup);

}  // namespace fk::cli
