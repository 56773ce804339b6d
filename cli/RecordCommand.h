#pragma once
// Headless recording of the debug records into the scope's CSV format:
//   --record FILE.csv --port NAME [--seconds N] [--interval MS]
// It connects as the debug window does and writes each record as a complete line as it
// comes, until N seconds have passed, Ctrl+C or SIGTERM (exit 0) or the port is lost (4).
#include <QStringList>

namespace fk::cli {

struct CommandLine;
struct HeadlessSetup;

enum RecordExit : int {
  kRecordOk = 0,
  kRecordUsage = 2,
  kRecordFile = 3,          // the file refused or a write failed; the lines so far stay
  kRecordPort = 4,          // port not opened or lost; the lines so far stay
  kRecordIncompatible = 9,  // the board's compatibility number is not the tool's
};

// -1 when the arguments do not ask for --record. storedInterval: the debug interval of the
// settings store, used without --interval.
int RunRecordCommand(const CommandLine& line, int storedInterval);
// The same on a clock, streams and simulated board of the caller's.
int RunRecordCommand(const QStringList& arguments, int storedInterval, const HeadlessSetup& setup);

}  // namespace fk::cli
