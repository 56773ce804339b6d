#pragma once
// The board connection of a headless command: a real-time clock, the console as terminal
// and dialogs, and the connection on the system's ports with the simulated board as "SIM".
#include <QCoreApplication>
#include <cstdio>
#include <memory>

#include "cli/ConsoleDialogs.h"
#include "cli/ConsoleTerminal.h"
#include "core/RealClock.h"
#include "link/BoardConnection.h"
#include "link/SerialPortBackend.h"
#include "sim/SimOptions.h"

namespace fk::cli {

// Where a headless command runs. The defaults are the program's; tests run the commands
// in-process on a virtual clock against a faulty simulated board and read the streams back.
struct HeadlessSetup {
  Clock* clock = nullptr;  // null: real time
  std::FILE* out = stdout;
  std::FILE* err = stderr;
  sim::SimOptions simBoard;  // the board behind "SIM"
};

class HeadlessLink {
 public:
  explicit HeadlessLink(const QString& portName, const HeadlessSetup& setup = {});
  ~HeadlessLink();
  HeadlessLink(const HeadlessLink&) = delete;
  HeadlessLink& operator=(const HeadlessLink&) = delete;

  // Opens the port; on failure prints why and returns false.
  bool open();

 private:
  std::unique_ptr<QCoreApplication> ownApp_;
  RealClock realClock_;

 public:
  Clock& clock;
  ConsoleTerminal terminal;
  ConsoleDialogs dialogs;

 private:
  SerialPortBackend serial_;
  BoardConnection connection_;

 public:
  BoardPort& port;
  PacketDispatcher& dispatcher;
  Services& services;
};

}  // namespace fk::cli
