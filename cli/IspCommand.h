#pragma once
// Headless bootloader flashing through avrdude:
//   --isp FILE [--port NAME]
// The command line comes from "avrdude_programmer.txt" and the file's path as in the
// window; avrdude's error output goes to standard error as it comes.
#include <QString>

namespace fk::cli {

inline constexpr const char* kIspOption = "--isp";

enum IspExit : int {
  kIspExitUsage = 2,          // also a port avrdude cannot reach (the simulated board "SIM")
  kIspExitFile = 3,           // the file cannot be read
  kIspExitNotFound = 4,       // avrdude not found or not startable
  kIspExitInterrupted = 130,  // Ctrl+C ended avrdude
};

struct CommandLine;

// -1 when the arguments do not ask for --isp; otherwise avrdude's exit code or one of the
// codes above. storedPort is the port the window would use, the default of "Port".
int RunIspCommand(const CommandLine& line, const QString& storedPort);

}  // namespace fk::cli
