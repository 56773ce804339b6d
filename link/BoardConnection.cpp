/*
 * Joins switch, port and dispatcher: packets the port receives go to the same dispatcher that
 * services_ is given. Members are built in declared order.
 */
#include "BoardConnection.h"

namespace fk {

BoardConnection::BoardConnection(PortBackend& system, Clock& clock, Dialogs& dialogs,
                                 TerminalSink& terminal)
    : lines_(system),
      port_(lines_, clock, dialogs),
      services_{port_, dispatcher_, clock, dialogs, terminal} {
  port_.setTerminal(&terminal);
  port_.setPacketHandler([this](std::string_view packet) { dispatcher_.dispatch(packet); });
}

}  // namespace fk
