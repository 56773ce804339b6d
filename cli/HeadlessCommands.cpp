/*
 * Turns a command line into the exit code of a command that needs no window. The overload on
 * QStringList parses and hands accepted arguments to the other, which offers them to the runners
 * one after another. A runner answers -1 for a command that is not its own, so the first code of 0
 * or more is the result, and -1 at the end leaves the arguments to the caller.
 */
#include "HeadlessCommands.h"

#include <cstdio>

#include "cli/BoardCommands.h"
#include "cli/CliTexts.h"
#include "cli/CommandLine.h"
#include "cli/EncodeHcxCommand.h"
#include "cli/HeadlessLink.h"
#include "cli/IspCommand.h"
#include "cli/ParamsCommand.h"
#include "cli/RecordCommand.h"

namespace fk::cli {

int RunHeadlessCommand(const QStringList& arguments, const HcxKeys& keys, const QString& storedPort,
                       int storedInterval) {
  const CommandLine line = ParseCommandLine(arguments);
  if (!line.error.isEmpty()) return RefuseArguments(line);
  return RunHeadlessCommand(line, keys, storedPort, storedInterval);
}

int RunHeadlessCommand(const CommandLine& line, const HcxKeys& keys, const QString& storedPort,
                       int storedInterval) {
  if (line.command.isEmpty() || line.info()) return -1;
  if (line.command == QLatin1String("--encode-hcx")) {
    // The command has to be the sole argument given; any further one brings the usage and 2.
    if (line.given.size() != 1 || line.given.front().text() != line.command) {
      std::fputs(qPrintable(CliTexts::tr("usage: flugkreisel-tool --encode-hcx IN.hex OUT.hcx\n")),
                 stderr);
      return 2;
    }
    const QStringList& files = line.given.front().values;
    return EncodeHcxCommand(files.at(0), files.at(1), keys);
  }
  if (const int code = RunIspCommand(line, storedPort); code >= 0) return code;
  if (const int code = RunBoardCommand(line, keys, HeadlessSetup{}); code >= 0) return code;
  if (const int code = RunParamsCommand(line, HeadlessSetup{}); code >= 0) return code;
  if (const int code = RunRecordCommand(line, storedInterval); code >= 0) return code;
  return -1;
}

}  // namespace fk::cli
