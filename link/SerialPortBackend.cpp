#include "SerialPortBackend.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <type_traits>

#include "SystemSerialDriverFlags.h"

namespace fk {
namespace {
// A descriptor on Unix, a HANDLE on Windows.
template <typename Handle>
qintptr AsInteger(Handle h) {
  if constexpr (std::is_pointer_v<Handle>) return reinterpret_cast<qintptr>(h);
  else return static_cast<qintptr>(h);
}

qintptr HandleOf(const QSerialPort& port) { return AsInteger(port.handle()); }
}  // namespace

SerialPortBackend::SerialPortBackend(QObject* parent)
    : PortBackend(parent),
      ownDriverFlags_(std::make_unique<SystemSerialDriverFlags>()),
      driverFlags_(*ownDriverFlags_),
      lowLatency_(driverFlags_) {
  connect(&port_, &QSerialPort::errorOccurred, this, &SerialPortBackend::onError);
  connect(&port_, &QSerialPort::readyRead, this, &SerialPortBackend::onReadyRead);
}

SerialPortBackend::SerialPortBackend(SerialDriverFlags& driverFlags, QObject* parent)
    : PortBackend(parent), driverFlags_(driverFlags), lowLatency_(driverFlags_) {
  connect(&port_, &QSerialPort::errorOccurred, this, &SerialPortBackend::onError);
  connect(&port_, &QSerialPort::readyRead, this, &SerialPortBackend::onReadyRead);
}

SerialPortBackend::~SerialPortBackend() { closePort(); }

void SerialPortBackend::closePort() {
  if (!port_.isOpen()) return;
  lowLatency_.putBack(HandleOf(port_));
  port_.close();
}

QStringList SerialPortBackend::systemPortNames() {
  QStringList names;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) names << info.portName();
  return names;
}

QList<PortEntry> SerialPortBackend::systemPortEntries() {
  QList<PortEntry> entries;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    PortEntry e;
    e.name = info.portName();
    e.description = info.description();
    e.manufacturer = info.manufacturer();
    e.serialNumber = info.serialNumber();
    if (info.hasVendorIdentifier()) e.vendorId = info.vendorIdentifier();
    if (info.hasProductIdentifier()) e.productId = info.productIdentifier();
    entries << e;
  }
  return entries;
}

QString SerialPortBackend::portListStamp() const {
#ifdef Q_OS_UNIX
  return QDir(QStringLiteral("/dev"))
      .entryList({QStringLiteral("tty*"), QStringLiteral("cu.*")},
                 QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name)
      .join(QLatin1Char(' '));
#else
  return {};
#endif
}

QStringList SerialPortBackend::portNames() const { return systemPortNames(); }

bool SerialPortBackend::systemPortPresent(const QString& name) {
  if (name.isEmpty()) return false;
#ifdef Q_OS_UNIX
  // exists() follows a link: one left dangling by a program that made it counts as absent.
  return QFileInfo::exists(name.startsWith(QLatin1Char('/')) ? name
                                                             : QStringLiteral("/dev/") + name);
#else
  return !QSerialPortInfo(name).isNull();
#endif
}

QString SerialPortBackend::describeOpenError(const QString& name, QSerialPort::SerialPortError error,
                                             const QString& systemText) {
  switch (error) {
    case QSerialPort::PermissionError: {
#ifdef Q_OS_UNIX
      const QString path = name.startsWith(QLatin1Char('/')) ? name : QStringLiteral("/dev/") + name;
      QFileInfo info(path);
      if (info.exists() && !info.isWritable()) {
        const QString group = info.group().isEmpty() ? QStringLiteral("dialout") : info.group();
        return tr("Keine Berechtigung für %1 / permission denied. Your user must be a "
                  "member of the group \"%2\" that owns the device "
                  "(sudo usermod -aG %2 $USER, then log in again).")
            .arg(path, group);
      }
#endif
      return tr("%1 wird von einem anderen Programm benutzt / the port is in use "
                "by another program (%2).")
          .arg(name, systemText);
    }
    case QSerialPort::DeviceNotFoundError:
      return tr("%1 nicht gefunden / no such port (%2).").arg(name, systemText);
    default: return QStringLiteral("%1: %2").arg(name, systemText);
  }
}

bool SerialPortBackend::open(const QString& name, QString* error) {
  closePort();
  adapter_ = {};
  port_.setPortName(name);
  port_.setReadBufferSize(kReadBufferSize);
  if (!port_.open(QIODevice::ReadWrite)) {
    if (error) *error = describeOpenError(name, port_.error(), port_.errorString());
    port_.clearError();
    return false;
  }
  const bool lineOk =
      port_.setBaudRate(QSerialPort::Baud57600) && port_.setDataBits(QSerialPort::Data8) &&
      port_.setParity(QSerialPort::NoParity) && port_.setStopBits(QSerialPort::OneStop) &&
      port_.setFlowControl(QSerialPort::NoFlowControl);
  if (!lineOk) {
    if (error) *error = describeOpenError(name, port_.error(), port_.errorString());
    port_.close();
    return false;
  }
  // Pseudo-terminals and some adapters have no modem lines; the port works without them.
  port_.setDataTerminalReady(false);
  port_.setRequestToSend(false);
  port_.clearError();
  // A driver that knows no such request, or refuses it, leaves the port as it is.
  lowLatency_.ask(HandleOf(port_));
  findAdapter(name);
  return true;
}

void SerialPortBackend::findAdapter(const QString& name) {
  adapter_.portName = name;
  adapter_.latency = lowLatency_.state();
  const QString device = name.startsWith(QLatin1Char('/')) ? name : QStringLiteral("/dev/") + name;
  const QString canonical = QFileInfo(device).canonicalFilePath();
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    if (info.portName() != name && info.systemLocation() != name &&
        (canonical.isEmpty() || info.systemLocation() != canonical))
      continue;
    adapter_.description = info.description();
    adapter_.manufacturer = info.manufacturer();
    if (info.hasVendorIdentifier()) adapter_.vendorId = info.vendorIdentifier();
    if (info.hasProductIdentifier()) adapter_.productId = info.productIdentifier();
    break;
  }
  if (adapter_.usb()) adapter_.timerMs = driverFlags_.latencyTimerMs(name);
}

void SerialPortBackend::close() { closePort(); }

bool SerialPortBackend::write(const char* data, qint64 count) {
  if (!port_.isOpen()) return false;
  if (port_.write(data, count) != count) return false;
  // Hand the bytes to the driver now, within the line's write time limit.
  if (port_.bytesToWrite() > 0 && !port_.waitForBytesWritten(500 + int(count))) return false;
  return port_.isOpen();
}

void SerialPortBackend::purge(bool input, bool output) {
  QSerialPort::Directions dirs;
  if (input) dirs |= QSerialPort::Input;
  if (output) dirs |= QSerialPort::Output;
  if (dirs) port_.clear(dirs);
  if (input) port_.readAll();  // also what Qt has buffered already
}

QString SerialPortBackend::LostReason() {
  // QSerialPort words the error from errno also when the read found the line's end, which
  // errno does not tell: the text is then an earlier call's ("No such file or directory" for
  // a closed pseudo-terminal, "Inappropriate ioctl for device" from the modem lines). Either
  // way the device has gone: say that.
  return tr("Gerät getrennt / device disconnected");
}

void SerialPortBackend::onReadyRead() {
  if (port_.bytesAvailable() >= kReadBufferSize * 8 / 10) emit inputNearlyFull();
  if (port_.isOpen()) emit readyRead();
}

void SerialPortBackend::onError(QSerialPort::SerialPortError error) {
  switch (error) {
    case QSerialPort::ReadError:
    case QSerialPort::ResourceError:
      // An unplugged adapter reports this in a tight loop unless the port is closed.
      if (port_.isOpen()) {
        closePort();
        emit closedByError(LostReason());
      }
      break;
    default: break;
  }
}

}  // namespace fk
