#pragma once
// A real serial port at the board's fixed line settings.
#include <QSerialPort>

#include "PortBackend.h"

namespace fk {

class SerialPortBackend : public PortBackend {
  Q_OBJECT
 public:
  explicit SerialPortBackend(QObject* parent = nullptr);
  ~SerialPortBackend() override;

  bool open(const QString& name, QString* error) override;
  void close() override;
  bool isOpen() const override { return port_.isOpen(); }
  bool write(const char* data, qint64 count) override;
  qint64 bytesAvailable() const override { return port_.bytesAvailable(); }
  qint64 read(char* data, qint64 maxCount) override { return port_.read(data, maxCount); }
  void purge(bool input, bool output) override;
  QStringList portNames() const override;
  bool present(const QString& name) const override { return systemPortPresent(name); }

  // The system's port names, in the form the user picks them.
  static QStringList systemPortNames();
  // On Unix the device node (or the link to it) exists; elsewhere the system lists the port.
  static bool systemPortPresent(const QString& name);
  // Words for the user about why opening failed, with what to do about it.
  static QString describeOpenError(const QString& name, QSerialPort::SerialPortError error,
                                   const QString& systemText);

  static constexpr qint64 kReadBufferSize = 64536;

 private:
  void onError(QSerialPort::SerialPortError error);
  void onReadyRead();

  QSerialPort port_;
};

}  // namespace fk
