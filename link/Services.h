#pragma once
// What every window and procedure that talks to the board is given: one of each, created by
// main() (real) or by a test (doubles).
namespace fk {

class BoardPort;
class Clock;
class Dialogs;
class PacketDispatcher;
class TerminalSink;

struct Services {
  BoardPort& port;
  PacketDispatcher& dispatcher;
  Clock& clock;
  Dialogs& dialogs;
  TerminalSink& terminal;
};

}  // namespace fk
