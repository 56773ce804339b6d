#pragma once
// The driver's serial flags through the system: TIOCGSERIAL and TIOCSSERIAL, and the
// latency timer that the ftdi_sio driver shows in sysfs, on Linux. Elsewhere no driver
// knows the request.
#include "SerialDriverFlags.h"

namespace fk {

class SystemSerialDriverFlags : public SerialDriverFlags {
 public:
  int get(qintptr handle, int* flags) override;
  int set(qintptr handle, int flags) override;
  int latencyTimerMs(const QString& portName) override;

  // The sysfs file of the port's latency timer (whether or not it exists).
  static QString LatencyTimerPath(const QString& portName);
};

}  // namespace fk
