#include "HeadlessCommands.h"

#include <cstdio>

#include "cli/BoardCommands.h"
#include "cli/CommandLine.h"
#include "cli/EncodeHcxCommand.h"
#include "cli/IspCommand.h"
#include "cli/ParamsCommand.h"
#include "cli/RecordCommand.h"

namespace fk::cli {

int RunHeadlessCommand(const QStringList& arguments, const HcxKeys& keys,
                       const QString& storedPort, int storedInterval) {
  const CommandLine line = ParseCommandLine(arguments);
  if (!line.error.isEmpty()) return RefuseArguments(line);
  if (line.command.isEmpty() || line.info()) return -1;
  // The commands read the one form of the options the parser leaves.
  const QStringList& args = line.arguments;
  if (line.command == QLatin1String("--encode-hcx")) {
    if (args.size() != 3 || args.first() != line.command) {
      std::fputs("usage: flugkreisel-tool --encode-hcx IN.hex OUT.hcx\n", stderr);
      return 2;
    }
    return EncodeHcxCommand(args.at(1), args.at(2), keys);
  }
  if (const int code = RunIspCommand(args, storedPort); code >= 0) return code;
  if (const int code = RunBoardCommand(args, keys); code >= 0) return code;
  if (const int code = RunParamsCommand(args); code >= 0) return code;
  if (const int code = RunRecordCommand(args, storedInterval); code >= 0) return code;
  return -1;
}

}  // namespace fk::cli
