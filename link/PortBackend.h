#pragma once
// The serial line underneath the board port: a real serial port, the simulated board,
// or a test double.
#include <QObject>
#include <QString>
#include <QStringList>

#include "PortAdapter.h"
#include "PortEntry.h"

namespace fk {

class PortBackend : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~PortBackend() override = default;

  // On failure returns false and, if error is given, says why in words for the user.
  virtual bool open(const QString& name, QString* error) = 0;
  virtual void close() = 0;
  virtual bool isOpen() const = 0;
  // Returns false when the write failed; the caller decides what follows.
  virtual bool write(const char* data, qint64 count) = 0;
  virtual qint64 bytesAvailable() const = 0;
  virtual qint64 read(char* data, qint64 maxCount) = 0;
  virtual void purge(bool input, bool output) = 0;
  // Ports this backend offers to the user.
  virtual QStringList portNames() const = 0;
  // The same ports with what the system tells of each; names alone unless a backend knows more.
  virtual QList<PortEntry> portEntries() const { return PortEntry::FromNames(portNames()); }
  // A cheap look that changes whenever a port comes or goes, for those who ask again and
  // again; empty when the backend cannot tell (then only portEntries() tells).
  virtual QString portListStamp() const { return {}; }
  // Whether a port of this name is there to be opened now. A cheap look, asked again and
  // again while a lost port is awaited; true when the backend cannot tell (opening decides).
  virtual bool present(const QString& name) const {
    (void)name;
    return true;
  }
  // Whether name is a line that lives inside this program (the simulated board): another
  // program, such as avrdude, cannot open it.
  virtual bool inProcess(const QString& name) const {
    (void)name;
    return false;
  }
  // What the adapter behind the open port was found to be when it opened; nothing known
  // (not a USB adapter) by default.
  virtual PortAdapter adapter() const { return {}; }

 signals:
  void readyRead();
  // The input queue is 80 % full.
  void inputNearlyFull();
  // The backend closed itself (adapter unplugged, line gone).
  void closedByError(const QString& reason);
};

}  // namespace fk
