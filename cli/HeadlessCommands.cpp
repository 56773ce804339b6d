#include "HeadlessCommands.h"

#include <cstdio>

#include "cli/BoardCommands.h"
#include "cli/CommandLine.h"
#include "cli/EncodeHcxCommand.h"
#include "cli/IspCommand.h"
#include "cli/ParamsCommand.h"

namespace fk::cli {

int RunHeadlessCommand(const QStringList& arguments, const HcxKeys& keys,
                       const QString& storedPort) {
  if (arguments.isEmpty()) return -1;
  if (const QString unknown = FirstUnknownOption(arguments); !unknown.isEmpty()) {
    std::fprintf(stderr, "flugkreisel-tool: unknown option \"%s\"\n%s", qPrintable(unknown),
                 UsageText());
    return 2;
  }
  if (arguments.first() == QLatin1String("--encode-hcx")) {
    if (arguments.size() != 3) {
      std::fputs("usage: flugkreisel-tool --encode-hcx IN.hex OUT.hcx\n", stderr);
      return 2;
    }
    return EncodeHcxCommand(arguments.at(1), arguments.at(2), keys);
  }
  if (const int code = RunIspCommand(arguments, storedPort); code >= 0) return code;
  if (const int code = RunBoardCommand(arguments, keys); code >= 0) return code;
  if (const int code = RunParamsCommand(arguments); code >= 0) return code;
  return -1;
}

}  // namespace fk::cli
