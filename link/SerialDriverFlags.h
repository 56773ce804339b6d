#pragma once
// The flags a serial port's driver keeps for an open port (on Linux TIOCGSERIAL and
// TIOCSSERIAL), and the adapter's latency timer where the system shows it. The serial
// backend asks through this; SystemSerialDriverFlags is the real one, tests pass a recorder.
#include <QString>
#include <QtGlobal>

namespace fk {

// The driver's flag for low latency (ASYNC_LOW_LATENCY on Linux).
inline constexpr int kLowLatencyFlag = 1 << 13;

class SerialDriverFlags {
 public:
  virtual ~SerialDriverFlags() = default;
  // 0, or the error number: ENOTTY or EINVAL when the driver knows no such request, EPERM
  // when it refuses.
  virtual int get(qintptr handle, int* flags) = 0;
  virtual int set(qintptr handle, int flags) = 0;
  // The adapter's latency timer in milliseconds; -1 when the system does not tell it.
  virtual int latencyTimerMs(const QString& portName) = 0;
};

}  // namespace fk
