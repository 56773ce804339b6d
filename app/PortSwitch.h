#pragma once
// One serial line for the board port that is either a port of the machine or the simulated
// board, chosen by the name it is opened with.
#include "link/PortBackend.h"

class PortSwitch : public fk::PortBackend {
  Q_OBJECT
 public:
  // simulated offers its own names (the simulated board: "SIM"); every other name goes to
  // system.
  PortSwitch(fk::PortBackend& system, fk::PortBackend& simulated, QObject* parent = nullptr);

  bool open(const QString& name, QString* error) override;
  void close() override { active_->close(); }
  bool isOpen() const override { return active_->isOpen(); }
  bool write(const char* data, qint64 count) override { return active_->write(data, count); }
  qint64 bytesAvailable() const override { return active_->bytesAvailable(); }
  qint64 read(char* data, qint64 maxCount) override { return active_->read(data, maxCount); }
  void purge(bool input, bool output) override { active_->purge(input, output); }
  QStringList portNames() const override;
  bool present(const QString& name) const override { return lineFor(name).present(name); }

 private:
  void forward(fk::PortBackend& from);
  fk::PortBackend& lineFor(const QString& name) const;

  fk::PortBackend& system_;
  fk::PortBackend& simulated_;
  fk::PortBackend* active_;
};
