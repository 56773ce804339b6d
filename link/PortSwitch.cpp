/*
 * Hands each backend call to one line at a time: open() picks it by name through lineFor(), and
 * until the next open() reads, writes and signals go through that line alone. Lines registered
 * with a factory are built on first opening; lookups go through lines_ in order of registration
 * and fall back to system_.
 */
#include "PortSwitch.h"

namespace fk {

PortSwitch::PortSwitch(PortBackend& system, QObject* parent)
    : PortBackend(parent), system_(system), active_(&system) {
  forward(system_);
}

PortSwitch::~PortSwitch() = default;

void PortSwitch::add(const QString& name, LineFactory make) {
  lines_.push_back({name, std::move(make), nullptr, nullptr});
}

void PortSwitch::add(PortBackend& line) {
  lines_.push_back({QString(), nullptr, nullptr, &line});
  forward(line);
}

// Must run once for each backend, as a second call would emit its signals twice.
void PortSwitch::forward(PortBackend& from) {
  // Only the line in use speaks; the others are closed anyway.
  connect(&from, &PortBackend::readyRead, this, [this, &from] {
    if (active_ == &from) emit readyRead();
  });
  connect(&from, &PortBackend::inputNearlyFull, this, [this, &from] {
    if (active_ == &from) emit inputNearlyFull();
  });
  connect(&from, &PortBackend::closedByError, this, [this, &from](const QString& reason) {
    if (active_ == &from) emit closedByError(reason);
  });
}

PortBackend& PortSwitch::lineFor(const QString& name) {
  for (Line& l : lines_) {
    if (!l.names().contains(name)) continue;
    if (!l.line) {
      l.owned = l.make();
      l.line = l.owned.get();
      forward(*l.line);
    }
    return *l.line;
  }
  return system_;
}

bool PortSwitch::open(const QString& name, QString* error) {
  // The old line is closed while active_ still points at it; after the switch close() no longer
  // reaches it. A failed opening leaves the new line active.
  if (active_->isOpen()) active_->close();
  active_ = &lineFor(name);
  return active_->open(name, error);
}

// Searches in lineFor()'s order, so the answer concerns the line open() would use.
bool PortSwitch::present(const QString& name) const {
  for (const Line& l : lines_) {
    if (!l.names().contains(name)) continue;
    return !l.line || l.line->present(name);  // a line not made yet: opening decides
  }
  return system_.present(name);
}

bool PortSwitch::inProcess(const QString& name) const {
  for (const Line& l : lines_)
    if (l.names().contains(name)) return true;
  return system_.inProcess(name);
}

QStringList PortSwitch::portNames() const {
  QStringList names = system_.portNames();
  for (const Line& l : lines_) {
    for (const QString& n : l.names())
      if (!names.contains(n)) names << n;
  }
  return names;
}

QList<PortEntry> PortSwitch::portEntries() const {
  QList<PortEntry> entries = system_.portEntries();
  QStringList names;
  for (const PortEntry& e : entries) names << e.name;
  for (const Line& l : lines_) {
    for (const QString& n : l.names()) {
      // A name the system lists too keeps the system's entry, though open() gives it to the own
      // line.
      if (names.contains(n)) continue;
      names << n;
      entries << PortEntry::FromNames({n}, true);
    }
  }
  return entries;
}

}  // namespace fk
