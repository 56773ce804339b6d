#include "HeadlessLink.h"

#include "link/SerialPortBackend.h"
#include "sim/SimPortBackend.h"

namespace fk::cli {
namespace {
// main() runs headless commands before any application object exists; tests bring their own.
std::unique_ptr<QCoreApplication> EnsureApplication() {
  static int argc = 1;
  static char name[] = "flugkreisel-tool";
  static char* argv[] = {name, nullptr};
  if (QCoreApplication::instance()) return nullptr;
  return std::make_unique<QCoreApplication>(argc, argv);
}

std::unique_ptr<PortBackend> BackendFor(const QString& portName, Clock& clock) {
  if (portName == QStringLiteral("SIM")) return std::make_unique<sim::SimPortBackend>(clock);
  return std::make_unique<SerialPortBackend>();
}
}  // namespace

HeadlessLink::HeadlessLink(const QString& portName)
    : ownApp_(EnsureApplication()),
      terminal(ConsoleTerminal::ForStandardStreams()),
      dialogs(terminal),
      backend_(BackendFor(portName, clock)),
      port(*backend_, clock, dialogs),
      services{port, dispatcher, clock, dialogs, terminal} {
  port.setTerminal(&terminal);
  port.setPacketHandler([this](std::string_view p) { dispatcher.ComDataPacket1Packet(p); });
  port.setPortName(portName);
}

HeadlessLink::~HeadlessLink() {
  port.setPacketHandler({});
  port.close();
}

bool HeadlessLink::open() {
  QString error;
  if (port.open(&error)) return true;
  terminal.printError(QStringLiteral("FEHLER: Konnte COM-Port nicht öffnen ! ") + error);
  return false;
}

}  // namespace fk::cli
