/*
 * On Linux, reads and writes a serial port's driver flags by ioctl and reads its latency timer
 * from a sysfs file; on other systems each request reports that it is unsupported. Failures come
 * back as errno values or, for the timer, as -1.
 */
#include "SystemSerialDriverFlags.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>

#ifdef Q_OS_LINUX
#include <linux/serial.h>
#include <sys/ioctl.h>
#endif

namespace fk {

#ifdef Q_OS_LINUX
static_assert(kLowLatencyFlag == ASYNC_LOW_LATENCY);

int SystemSerialDriverFlags::get(qintptr handle, int* flags) {
  serial_struct ss{};
  if (::ioctl(int(handle), TIOCGSERIAL, &ss) != 0) return errno;
  *flags = ss.flags;
  return 0;
}

int SystemSerialDriverFlags::set(qintptr handle, int flags) {
  // Everything else the driver reported goes back as it was.
  serial_struct ss{};
  if (::ioctl(int(handle), TIOCGSERIAL, &ss) != 0) return errno;
  ss.flags = flags;
  if (::ioctl(int(handle), TIOCSSERIAL, &ss) != 0) return errno;
  return 0;
}
#else
int SystemSerialDriverFlags::get(qintptr, int*) { return ENOTTY; }
int SystemSerialDriverFlags::set(qintptr, int) { return ENOTTY; }
#endif

QString SystemSerialDriverFlags::LatencyTimerPath(const QString& portName) {
  // A name may be a link (/dev/serial/by-id/...): the timer is filed under the device's own.
  const QString device =
      portName.startsWith(QLatin1Char('/')) ? portName : QStringLiteral("/dev/") + portName;
  // Empty when the device does not exist; the name as given then supplies the file name.
  // /dev/ttyUSB0 ends as ttyUSB0.
  const QString canonical = QFileInfo(device).canonicalFilePath();
  const QString tty = QFileInfo(canonical.isEmpty() ? device : canonical).fileName();
  return QStringLiteral("/sys/bus/usb-serial/devices/%1/latency_timer").arg(tty);
}

int SystemSerialDriverFlags::latencyTimerMs(const QString& portName) {
#ifdef Q_OS_LINUX
  QFile file(LatencyTimerPath(portName));
  if (!file.open(QIODevice::ReadOnly)) return -1;
  bool ok = false;
  // trimmed() drops the line end before the conversion; text that is no number, or a negative one,
  // gives -1.
  const int ms = file.read(16).trimmed().toInt(&ok);
  return ok && ms >= 0 ? ms : -1;
#else
  (void)portName;
  return -1;
#endif
}

}  // namespace fk
