/*
 * Starts and stops polling as the port closes and opens, and compares each list read with the one
 * in seen_. stop() is final, since stopped_ keeps a later closing from starting the timer again.
 */
#include "AdapterWatch.h"

#include "BoardPort.h"

namespace fk {

AdapterWatch::AdapterWatch(BoardPort& port, Clock& clock, QObject* parent)
    : QObject(parent), port_(port), timer_(clock) {
  connect(&port_, &BoardPort::openChanged, this, [this](bool open) {
    if (open) timer_.stop();
    else start();
  });
  if (!port_.isOpen()) start();
}

void AdapterWatch::start() {
  if (stopped_ || timer_.active()) return;
  // What is there when the port closes is known to the user; only what comes later is news.
  stamp_ = port_.portListStamp();
  seen_ = port_.portEntries();
  timer_.start(kPollMs, [this] { poll(); });
}

void AdapterWatch::stop() {
  stopped_ = true;
  timer_.stop();
}

void AdapterWatch::poll() {
  if (port_.isOpen()) {
    timer_.stop();
    return;
  }
  if (!port_.terminalAttached() || !port_.receiverAttached()) return;
  if (hold_ && hold_()) return;
  const QString stamp = port_.portListStamp();
  // An empty stamp cannot prove that nothing changed, so the list is then read at each look.
  if (!stamp.isEmpty() && stamp == stamp_) return;
  stamp_ = stamp;
  const QList<PortEntry> now = port_.portEntries();
  const std::optional<PortEntry> found = NewAdapter(seen_, now);
  // Updated even when nothing is offered, so an adapter left to the reconnect is not announced at
  // the next look.
  seen_ = now;
  if (!found) return;
  if (awaited_ && !awaited_().isEmpty() && awaited_() == found->name) return;
  emit appeared(*found);
}

}  // namespace fk
