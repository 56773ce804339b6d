#pragma once
// A scriptable serial line: feed what the board "sends", read what was written, fail the
// open or a write on demand.
#include <QByteArray>
#include <optional>

#include "link/PortBackend.h"

namespace fk::test {

class FakePort : public PortBackend {
  Q_OBJECT
 public:
  bool open(const QString& name, QString* error) override {
    ++opens;
    openedName = name;
    if (failOpen || gone) {
      if (error) *error = QStringLiteral("no such port");
      return false;
    }
    isOpen_ = true;
    return true;
  }
  void close() override { isOpen_ = false; }
  bool isOpen() const override { return isOpen_; }
  bool write(const char* data, qint64 count) override {
    if (failWritesAfter >= 0 && writes >= failWritesAfter) return false;
    ++writes;
    written.append(data, count);
    return true;
  }
  qint64 bytesAvailable() const override { return incoming.size(); }
  qint64 read(char* data, qint64 maxCount) override {
    const qint64 n = std::min<qint64>(maxCount, incoming.size());
    std::copy_n(incoming.constData(), n, data);
    incoming.remove(0, n);
    return n;
  }
  void purge(bool input, bool) override {
    ++purges;
    if (input) incoming.clear();
  }
  QStringList portNames() const override { return names; }
  // What the system tells of each port; the bare names unless described is set.
  QList<PortEntry> portEntries() const override {
    ++listings;
    if (!described) return PortEntry::FromNames(names);
    return *described;
  }
  QString portListStamp() const override { return stamp; }
  PortAdapter adapter() const override {
    PortAdapter a = isOpen_ ? adapterFound : PortAdapter{};
    a.portName = openedName;
    return a;
  }
  bool present(const QString&) const override {
    ++looks;
    return !gone;
  }

  // The adapter is pulled: the port closes itself with the system's reason and its name is
  // gone until plugged is called.
  void unplug(const QString& reason = QStringLiteral("Input/output error")) {
    gone = true;
    isOpen_ = false;
    emit closedByError(reason);
  }
  void plug() { gone = false; }

  // The board sends bytes; they arrive as one batch.
  void deliver(const QByteArray& bytes) {
    incoming.append(bytes);
    emit readyRead();
  }

  QByteArray written;
  QByteArray incoming;
  QStringList names{QStringLiteral("ttyS0"), QStringLiteral("ttyUSB0")};
  QString openedName;
  PortAdapter adapterFound;  // what an opening finds behind the port
  int opens = 0;
  int writes = 0;
  int purges = 0;
  int failWritesAfter = -1;  // number of writes that succeed; -1 never fails
  bool failOpen = false;
  bool gone = false;
  mutable int looks = 0;     // presence checks
  mutable int listings = 0;  // looks at the port list
  std::optional<QList<PortEntry>> described;
  QString stamp;  // empty: the list is read at every look

 private:
  bool isOpen_ = false;
};

}  // namespace fk::test
