#pragma once
// Headless firmware update and EEPROM reset:
//   --flash FILE --port NAME [--no-verify] [--force] [--no-backup]
//   --init-eeprom --port NAME [--no-backup]
#include <QStringList>

#include "firmware/HcxKeys.h"

namespace fk::cli {

struct CommandLine;
struct HeadlessSetup;

// Exit codes: which step failed.
enum BoardExit : int {
  kExitOk = 0,
  kExitUsage = 2,
  kExitFile = 3,     // file refused or not readable as HEX
  kExitConnect = 4,  // port not opened, bootloader not found or not usable
  kExitErase = 5,
  kExitWrite = 6,
  kExitVerify = 7,
};

// -1 when the arguments ask for neither command. keys decipher a .hcx file.
int RunBoardCommand(const QStringList& arguments, const HcxKeys& keys = HcxKeys::BuildDefaults());
// The same on a clock, streams and simulated board of the caller's.
int RunBoardCommand(const QStringList& arguments, const HcxKeys& keys, const HeadlessSetup& setup);
// The same on arguments ParseCommandLine accepted.
int RunBoardCommand(const CommandLine& line, const HcxKeys& keys, const HeadlessSetup& setup);

}  // namespace fk::cli
