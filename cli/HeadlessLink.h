#pragma once
// The board connection of a headless command: a real-time clock, the console as terminal
// and dialogs, and the connection on the system's ports with the simulated board as "SIM".
#include <QCoreApplication>
#include <memory>

#include "cli/ConsoleDialogs.h"
#include "cli/ConsoleTerminal.h"
#include "link/BoardConnection.h"
#include "link/RealClock.h"
#include "link/SerialPortBackend.h"

namespace fk::cli {

class HeadlessLink {
 public:
  explicit HeadlessLink(const QString& portName);
  ~HeadlessLink();
  HeadlessLink(const HeadlessLink&) = delete;
  HeadlessLink& operator=(const HeadlessLink&) = delete;

  // Opens the port; on failure prints why and returns false.
  bool open();

 private:
  std::unique_ptr<QCoreApplication> ownApp_;

 public:
  RealClock clock;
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
