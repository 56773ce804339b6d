#pragma once
// The board port with its frame receiver and dispatcher wired up, on a line chosen by the
// port name: the machine's ports, or a line registered for a name of its own (the simulated
// board "SIM", which sits above link/ and so is handed in by the program or the test).
// Windows, headless commands, tests and benchmarks all talk to the board through one of these.
#include "BoardPort.h"
#include "PacketDispatcher.h"
#include "PortSwitch.h"
#include "Services.h"

namespace fk {

class BoardConnection {
 public:
  using LineFactory = PortSwitch::LineFactory;

  // system serves every port name without a line of its own; the terminal shows what the
  // board sends while it is attached.
  BoardConnection(PortBackend& system, Clock& clock, Dialogs& dialogs, TerminalSink& terminal);
  BoardConnection(const BoardConnection&) = delete;
  BoardConnection& operator=(const BoardConnection&) = delete;

  // name opens the line make returns, made at the first opening and kept from then on.
  void addLine(const QString& name, LineFactory make) { lines_.add(name, std::move(make)); }
  // line (kept alive by its owner) serves the names it offers.
  void addLine(PortBackend& line) { lines_.add(line); }

  BoardPort& port() { return port_; }
  PacketDispatcher& dispatcher() { return dispatcher_; }
  Services& services() { return services_; }

 private:
  PortSwitch lines_;
  BoardPort port_;
  PacketDispatcher dispatcher_;
  Services services_;
};

}  // namespace fk
