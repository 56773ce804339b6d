#pragma once
// The serial line under the board port: a port of the machine, or a line of its own for the
// names registered for one (the simulated board "SIM"), chosen by the name it is opened with.
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "PortBackend.h"

namespace fk {

class PortSwitch : public PortBackend {
  Q_OBJECT
 public:
  using LineFactory = std::function<std::unique_ptr<PortBackend>()>;

  // Every name without a line of its own goes to system.
  explicit PortSwitch(PortBackend& system, QObject* parent = nullptr);
  ~PortSwitch() override;

  // name gets the line make returns, made when name is first opened and kept from then on.
  void add(const QString& name, LineFactory make);
  // line, which its owner keeps alive, serves the names it offers.
  void add(PortBackend& line);

  bool open(const QString& name, QString* error) override;
  void close() override { active_->close(); }
  bool isOpen() const override { return active_->isOpen(); }
  bool write(const char* data, qint64 count) override { return active_->write(data, count); }
  qint64 bytesAvailable() const override { return active_->bytesAvailable(); }
  qint64 read(char* data, qint64 maxCount) override { return active_->read(data, maxCount); }
  void purge(bool input, bool output) override { active_->purge(input, output); }
  QStringList portNames() const override;
  // The machine's ports as the system describes them, then the own lines' names.
  QList<PortEntry> portEntries() const override;
  // The own lines' names do not change.
  QString portListStamp() const override { return system_.portListStamp(); }
  bool present(const QString& name) const override;
  // The names with a line of their own.
  bool inProcess(const QString& name) const override;
  PortAdapter adapter() const override { return active_->adapter(); }

 private:
  struct Line {
    QString name;  // empty: the line's own names
    LineFactory make;
    std::unique_ptr<PortBackend> owned;
    PortBackend* line = nullptr;
    QStringList names() const { return name.isEmpty() ? line->portNames() : QStringList{name}; }
  };
  void forward(PortBackend& from);
  PortBackend& lineFor(const QString& name);

  PortBackend& system_;
  PortBackend* active_;
  std::vector<Line> lines_;
};

}  // namespace fk
