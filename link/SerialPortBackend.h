#pragma once
// A real serial port at the board's fixed line settings. Its driver is asked for low latency
// while the port is open (through driverFlags, the system's when none is given).
#include <QSerialPort>
#include <memory>

#include "LowLatency.h"
#include "PortBackend.h"

namespace fk {

class SerialPortBackend : public PortBackend {
  Q_OBJECT
 public:
  explicit SerialPortBackend(QObject* parent = nullptr);
  explicit SerialPortBackend(SerialDriverFlags& driverFlags, QObject* parent = nullptr);
  ~SerialPortBackend() override;

  bool open(const QString& name, QString* error) override;
  void close() override;
  bool isOpen() const override { return port_.isOpen(); }
  bool write(const char* data, qint64 count) override;
  qint64 bytesAvailable() const override { return port_.bytesAvailable(); }
  qint64 read(char* data, qint64 maxCount) override { return port_.read(data, maxCount); }
  void purge(bool input, bool output) override;
  QStringList portNames() const override;
  QList<PortEntry> portEntries() const override { return systemPortEntries(); }
  // On Unix the device nodes' names: a listing of the system's ports takes far longer.
  QString portListStamp() const override;
  bool present(const QString& name) const override { return systemPortPresent(name); }
  PortAdapter adapter() const override { return adapter_; }

  // The system's port names, in the form the user picks them.
  static QStringList systemPortNames();
  static QList<PortEntry> systemPortEntries();
  // On Unix the device node (or the link to it) exists; elsewhere the system lists the port.
  static bool systemPortPresent(const QString& name);
  // Words for the user about why opening failed, with what to do about it.
  static QString describeOpenError(const QString& name, QSerialPort::SerialPortError error,
                                   const QString& systemText);

  // Why a port that closed itself went: "Gerät getrennt / device disconnected".
  static QString LostReason();

  static constexpr qint64 kReadBufferSize = 64536;

 private:
  void onError(QSerialPort::SerialPortError error);
  void onReadyRead();
  void closePort();
  void findAdapter(const QString& name);

  std::unique_ptr<SerialDriverFlags> ownDriverFlags_;
  SerialDriverFlags& driverFlags_;
  LowLatency lowLatency_;
  PortAdapter adapter_;
  QSerialPort port_;
};

}  // namespace fk
