/*
 * Presents two backends as one port: open() closes the line in use, picks a backend by name and
 * makes it active. Signals of both are wired once, in the constructor, and each is checked against
 * active_ when it arrives, so a switch needs no rewiring.
 */
#include "PortSwitch.h"

PortSwitch::PortSwitch(fk::PortBackend& system, fk::PortBackend& simulated, QObject* parent)
    : fk::PortBackend(parent), system_(system), simulated_(simulated), active_(&system) {
  forward(system_);
  forward(simulated_);
}

void PortSwitch::forward(fk::PortBackend& from) {
  // Only the line in use speaks; the other one is closed anyway.
  connect(&from, &fk::PortBackend::readyRead, this, [this, &from] {
    if (active_ == &from) emit readyRead();
  });
  connect(&from, &fk::PortBackend::inputNearlyFull, this, [this, &from] {
    if (active_ == &from) emit inputNearlyFull();
  });
  connect(&from, &fk::PortBackend::closedByError, this, [this, &from](const QString& reason) {
    if (active_ == &from) emit closedByError(reason);
  });
}

bool PortSwitch::open(const QString& name, QString* error) {
  // Must come before active_ moves: afterwards close() would reach only the new line.
  if (active_->isOpen()) active_->close();
  active_ = &lineFor(name);
  return active_->open(name, error);
}

QStringList PortSwitch::portNames() const {
  QStringList names = system_.portNames();
  for (const QString& n : simulated_.portNames())
    if (!names.contains(n)) names << n;
  return names;
}

// A name that both backends list goes to the simulated one.
fk::PortBackend& PortSwitch::lineFor(const QString& name) const {
  return simulated_.portNames().contains(name) ? simulated_ : system_;
}
