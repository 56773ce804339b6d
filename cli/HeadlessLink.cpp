/*
 * Builds the board connection of a headless command and opens its port on request. The constructor
 * offers the simulated board before it sets the port name, open() reports a failure on the
 * terminal, and the destructor closes the port while the connection still exists.
 */
#include "HeadlessLink.h"

#include "cli/CliTexts.h"
#include "sim/SimPortBackend.h"

namespace fk::cli {
namespace {
// main() runs headless commands before any application object exists; tests bring their own.
std::unique_ptr<QCoreApplication> EnsureApplication() {
  // QCoreApplication keeps references to argc and argv, so they must outlive it and cannot be
  // locals.
  static int argc = 1;
  static char name[] = "flugkreisel-tool";
  static char* argv[] = {name, nullptr};
  if (QCoreApplication::instance()) return nullptr;
  return std::make_unique<QCoreApplication>(argc, argv);
}
}  // namespace

HeadlessLink::HeadlessLink(const QString& portName, const HeadlessSetup& setup)
    : ownApp_(EnsureApplication()),
      clock(setup.clock ? *setup.clock : realClock_),
      terminal(setup.out, setup.err, IsTerminal(setup.out), IsTerminal(setup.err)),
      dialogs(terminal),
      connection_(serial_, clock, dialogs, terminal),
      port(connection_.port()),
      dispatcher(connection_.dispatcher()),
      services(connection_.services()) {
  sim::OfferSimulatedBoard(connection_, clock, setup.simBoard);
  port.setPortName(portName);
}

HeadlessLink::~HeadlessLink() { port.close(); }

bool HeadlessLink::open() {
  QString error;
  if (port.open(&error)) return true;
  terminal.printError(CliTexts::tr("FEHLER: Konnte COM-Port nicht öffnen ! %1").arg(error));
  return false;
}

}  // namespace fk::cli
