/*
 * Decides who may use the serial port and when the terminal hears about it. Port events arrive
 * through the connections made in the constructor, and user actions come in as calls. While
 * debugShown_ is set, a loss and an adapter note are stored instead of written, and debugEnded
 * writes them, so each successful startDebug needs its debugEnded. Most user actions first ask
 * portOwnedByBootloader and do nothing while the terminal is detached.
 */
#include "MainSession.h"

#include <utility>

#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/TerminalSink.h"
#include "link/BoardPort.h"
#include "link/PortAdapter.h"

namespace fk {

MainSession::MainSession(Services& services, QString exceptionCaption, QObject* parent)
    : QObject(parent), s_(services), exceptionCaption_(std::move(exceptionCaption)) {
  connect(&s_.port, &BoardPort::openChanged, this, &MainSession::portOpenChanged);
  connect(&s_.port, &BoardPort::openChanged, this, [this](bool open) {
    if (open) adapterOpened();
  });
  connect(&s_.port, &BoardPort::lost, this, &MainSession::reportLostPort);
}

void MainSession::reportLostPort() {
  // During a bootloader connection the failing step reports the loss itself.
  if (portOwnedByBootloader()) return;
  // Fetched only after the check above, so during a bootloader connection the reason is not taken
  // from the port here. If several losses fall into one debug session, the last one is kept.
  const QString reason = s_.port.takeLostReason();
  if (debugShown_) {
    lostWhileDebugShown_ = reason;
    return;
  }
  sayPortLost(reason);
}

void MainSession::sayPortLost(const QString& reason) {
  WriteColored(s_.terminal, TermColor::LightRed,
               QStringLiteral("\n\r") + PortLostText(reason) + QStringLiteral("\n\r"));
}

void MainSession::adapterOpened() {
  const QString note = AdapterNote(s_.port.adapter());
  if (note.isEmpty()) return;
  if (debugShown_ || holdAdapterNote_) {
    adapterNote_ = note;
    return;
  }
  sayAdapter(note);
}

void MainSession::sayAdapter(const QString& note) {
  WriteColored(s_.terminal, TermColor::Green,
               QStringLiteral("\n\r") + note + QStringLiteral("\n\r"));
}

void MainSession::sayReopened(const QString& name) {
  WriteColored(s_.terminal, TermColor::Green,
               QStringLiteral("\n\r") +
                   tr("Schnittstelle wieder geöffnet / port reopened: %1").arg(name) +
                   QStringLiteral("\n\r"));
}

bool MainSession::portOpen() const { return s_.port.isOpen(); }

QString MainSession::portName() const { return s_.port.portName(); }

// Nothing is stored for this: a detached terminal counts as the bootloader's. releasePort detaches
// it too, so later clicks and keys are ignored as well.
bool MainSession::portOwnedByBootloader() const { return !s_.port.terminalAttached(); }

void MainSession::openAtFirstShow(bool keepClosed, const QString& webAddress) {
  if (!keepClosed) {
    QString reason;
    // The debug window follows at once, and the terminal is cleared when it closes.
    holdAdapterNote_ = true;
    // Opening raises openChanged, which leads to adapterOpened; the flag covers just this call,
    // and the note waits in adapterNote_ for debugEnded.
    const bool opened = s_.port.open(&reason);
    holdAdapterNote_ = false;
    if (!opened) {
      WriteColored(s_.terminal, TermColor::LightRed,
                   QStringLiteral("\n\r") + tr("FEHLER: Konnte COM-Port nicht öffnen !") +
                       QStringLiteral("\n\r") + reason + QStringLiteral("\n\r"));
    }
  }
  WriteColored(s_.terminal, TermColor::Green,
               QStringLiteral("---== ") + webAddress + QStringLiteral(" ==---"));
}

// An error without a text of its own gets the general one, so the box is never empty.
bool MainSession::connectTerminal() {
  QString error;
  if (s_.port.setTerminalConnected(true, &error)) return true;
  showException(error.isEmpty() ? tr("Konnte COM-Port nicht öffnen !") : error);
  return false;
}

void MainSession::toggleConnection() {
  if (portOwnedByBootloader()) return;
  if (s_.port.isOpen()) s_.port.setTerminalConnected(false);
  else connectTerminal();
}

bool MainSession::usePort(const QString& name) {
  QString error;
  // An open port reopens under the new name without closing in between for its watchers.
  const bool reopens = s_.port.isOpen() && name != s_.port.portName();
  const bool ok = s_.port.setPortName(name, &error);
  // Sent after a failure too, with the name the port reports and not the one asked for, so the
  // display follows the port.
  emit portNameChanged(s_.port.portName());
  // The watchers see no new opening in this case, so the adapter note is started by hand.
  if (ok && reopens && s_.port.isOpen()) adapterOpened();
  if (!ok) showException(error.isEmpty() ? tr("Konnte COM-Port nicht öffnen !") : error);
  return ok;
}

void MainSession::openTypedPort(const QString& name) {
  if (portOwnedByBootloader()) return;
  // An open port has already been reopened by usePort, and a failure has already had its box; only
  // a closed port still needs opening.
  if (usePort(name) && !s_.port.isOpen()) connectTerminal();
}

void MainSession::offerAdapter(const PortEntry& adapter) {
  if (s_.port.isOpen() || portOwnedByBootloader()) return;
  s_.port.setPortName(adapter.name);
  emit portNameChanged(s_.port.portName());
  WriteColored(s_.terminal, TermColor::Green,
               QStringLiteral("\n\r") +
                   tr("USB-Adapter angesteckt / adapter plugged in: %1 "
                      "(\"Verbinden\" öffnet ihn / opens it)")
                       .arg(EntryText(adapter)) +
                   QStringLiteral("\n\r"));
}

QString MainSession::portStateText() const {
  return (s_.port.isOpen() ? tr("%1 geöffnet") : tr("%1 geschlossen")).arg(s_.port.portName());
}

void MainSession::sendTyped(const QByteArray& bytes) {
  // Keys must not reach a bootloader dialogue.
  if (portOwnedByBootloader()) return;
  s_.port.writeTyped(bytes, exceptionCaption_);
}

bool MainSession::startDebug() {
  // Set before connecting, because the opening itself can bring an adapter note that has to be
  // held back. A failure resets it, as debugEnded will not follow.
  debugShown_ = true;
  if (connectTerminal()) return true;
  debugShown_ = false;
  return false;
}

// Clears first, or the messages written below would be wiped. Each stored text is emptied as it is
// taken, so the next debug session does not repeat it.
void MainSession::debugEnded() {
  s_.terminal.clear();
  WriteColored(s_.terminal, TermColor::Green, tr("Debug-Mode aus.") + QStringLiteral("\n\r"));
  debugShown_ = false;
  if (!lostWhileDebugShown_.isEmpty()) {
    sayPortLost(std::exchange(lostWhileDebugShown_, QString()));
    // The debug window found the port again meanwhile: the loss is history, say so.
    if (s_.port.isOpen()) sayReopened(s_.port.portName());
  }
  const QString note = std::exchange(adapterNote_, QString());
  // With the port closed again the note is dropped, not kept for later.
  if (!note.isEmpty() && s_.port.isOpen()) sayAdapter(note);
}

void MainSession::releasePort() {
  if (s_.port.isOpen()) {
    s_.port.purge(true, true);
    s_.port.close();
  }
  // Events still waiting are handled before the terminal and the receiver are detached.
  s_.clock.processEvents();
  s_.port.attachTerminal(false);
  s_.port.attachReceiver(false);
}

void MainSession::showException(const QString& text) {
  s_.dialogs.message(exceptionCaption_, text, DlgIcon::Error, DlgButtons::Ok);
}

}  // namespace fk
