// Low latency asked of the driver while a port is open, the driver's flags put back at
// close, and the terminal's line about a USB adapter.
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <vector>

#ifdef __unix__
#include <pty.h>
#include <unistd.h>
#endif

#include "core/RealClock.h"
#include "link/LowLatency.h"
#include "link/PortAdapter.h"
#include "link/SerialPortBackend.h"
#include "link/SystemSerialDriverFlags.h"

using namespace fk;

namespace {

// A driver that keeps its flags and answers as told; records every handle and set.
class RecordingDriverFlags : public SerialDriverFlags {
 public:
  // The flags are handed out only on success, so a caller that ignores the error would go on with
  // its own initial value.
  int get(qintptr handle, int* out) override {
    handles.push_back(handle);
    if (getError == 0) *out = flags;
    return getError;
  }
  // The value is recorded before the outcome is decided, so a refused request shows up in sets
  // while flags stays as it was.
  int set(qintptr handle, int value) override {
    handles.push_back(handle);
    sets.push_back(value);
    if (setError == 0) flags = value;
    return setError;
  }
  int latencyTimerMs(const QString&) override { return timerMs; }

  int flags = 0;
  int getError = 0;
  int setError = 0;
  // With -1 the adapter note leaves the timer out.
  int timerMs = -1;
  std::vector<int> sets;
  std::vector<qintptr> handles;
};

// Some bits a driver keeps besides ours (ASYNC_SKIP_TEST, ASYNC_AUTO_IRQ, ...).
constexpr int kOtherFlags = 0x0040 | 0x0080 | 0x10000000;

struct FlagCase {
  const char* name;
  int flags;
  int getError;
  int setError;
  LowLatency::State state;
  // Values expected to reach set() during ask(). The list is empty when the flag is already there
  // or the flags could not be read.
  std::vector<int> setsAtOpen;
};

// Each case runs ask() once and putBack() twice against a fresh driver. The other flag bits must
// survive both ways, so the expected values are the old flags with kLowLatencyFlag added, and then
// exactly the old flags again.
TEST(LowLatency, asksForTheFlagPutsTheOldFlagsBackAndFailuresChangeNothing) {
  const FlagCase cases[] = {
      {"lowered", kOtherFlags, 0, 0, LowLatency::State::Lowered, {kOtherFlags | kLowLatencyFlag}},
      {"already low", kOtherFlags | kLowLatencyFlag, 0, 0, LowLatency::State::AlreadyLow, {}},
      {"no such request (ENOTTY)", kOtherFlags, ENOTTY, 0, LowLatency::State::Unknown, {}},
      {"no such request (EINVAL)", kOtherFlags, EINVAL, 0, LowLatency::State::Unknown, {}},
      {"refused (EPERM)",
       kOtherFlags,
       0,
       EPERM,
       LowLatency::State::Refused,
       {kOtherFlags | kLowLatencyFlag}},
  };
  for (const FlagCase& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingDriverFlags driver;
    driver.flags = c.flags;
    driver.getError = c.getError;
    driver.setError = c.setError;
    LowLatency low(driver);

    // The recording driver never uses the handle, so any number will do; 7 is looked for again
    // below.
    EXPECT_EQ(low.ask(7), c.state);
    EXPECT_EQ(driver.sets, c.setsAtOpen);
    const bool lowered = c.state == LowLatency::State::Lowered;
    // Only Lowered leaves the driver changed. A refusal was attempted but took no effect, and in
    // the other cases nothing was set.
    EXPECT_EQ(driver.flags, lowered ? c.flags | kLowLatencyFlag : c.flags);

    low.putBack(7);
    std::vector<int> all = c.setsAtOpen;
    if (lowered) all.push_back(c.flags);  // only what the opening changed goes back
    EXPECT_EQ(driver.sets, all);
    EXPECT_EQ(driver.flags, c.flags) << "the driver's flags as they were before the opening";
    // The expected list is as long as the recorded one, so this says that every call used handle
    // 7, whatever the number of calls.
    EXPECT_EQ(driver.handles, std::vector<qintptr>(driver.handles.size(), 7));
    low.putBack(7);
    EXPECT_EQ(driver.sets, all) << "a second close puts nothing back";
  }
}

struct NoteCase {
  const char* name;
  PortAdapter adapter;
  const char* note;
};

// The ids are given in hex and appear in the note as four digits each, 0403:6001, with the leading
// zero kept.
PortAdapter Ftdi(LowLatency::State latency, int timerMs) {
  PortAdapter a;
  a.portName = QStringLiteral("ttyUSB0");
  a.description = QStringLiteral("FT232R USB UART");
  a.manufacturer = QStringLiteral("FTDI");
  a.vendorId = 0x0403;
  a.productId = 0x6001;
  a.latency = latency;
  a.timerMs = timerMs;
  return a;
}

TEST(PortAdapter, noteNamesTheAdapterAndWhatTheSystemTellsOfItsLatency) {
  PortAdapter ch340;
  ch340.portName = QStringLiteral("COM4");
  ch340.vendorId = 0x1a86;
  ch340.productId = 0x7523;
  ch340.description = QStringLiteral("USB-SERIAL CH340");
  // Neither this port nor the UART below has USB ids, and that alone keeps the note empty: the
  // UART's latency is Lowered and still nothing is said.
  PortAdapter pty;
  pty.portName = QStringLiteral("/dev/pts/3");
  pty.latency = LowLatency::State::Unknown;
  PortAdapter uart;
  uart.portName = QStringLiteral("ttyS0");
  uart.latency = LowLatency::State::Lowered;
  const NoteCase cases[] = {
      {"lowered, timer shown", Ftdi(LowLatency::State::Lowered, 1),
       "USB-Adapter ttyUSB0: FT232R USB UART (FTDI, 0403:6001) - niedrige Latenz / low latency (Latenz-Timer 1 ms)"},
      {"already low, no timer", Ftdi(LowLatency::State::AlreadyLow, -1),
       "USB-Adapter ttyUSB0: FT232R USB UART (FTDI, 0403:6001) - niedrige Latenz / low latency"},
      {"refused, timer shown", Ftdi(LowLatency::State::Refused, 16),
       "USB-Adapter ttyUSB0: FT232R USB UART (FTDI, 0403:6001) - Latenz-Timer / latency timer 16 ms"},
      {"nothing known (Windows)", ch340, "USB-Adapter COM4: USB-SERIAL CH340 (1a86:7523)"},
      {"pseudo-terminal", pty, ""},
      {"built-in UART", uart, ""},
  };
  for (const NoteCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AdapterNote(c.adapter).toStdString(), c.note);
  }
}

TEST(SystemSerialDriverFlags, latencyTimerIsFiledUnderTheDevicesOwnName) {
  // Only the text of the path is compared, so no adapter has to be present. A leading /dev/ must
  // go, since the sysfs directory is named after the bare device.
  EXPECT_EQ(SystemSerialDriverFlags::LatencyTimerPath(QStringLiteral("ttyUSB0")),
            QStringLiteral("/sys/bus/usb-serial/devices/ttyUSB0/latency_timer"));
  EXPECT_EQ(SystemSerialDriverFlags::LatencyTimerPath(QStringLiteral("/dev/ttyUSB1")),
            QStringLiteral("/sys/bus/usb-serial/devices/ttyUSB1/latency_timer"));
}

#ifdef __unix__
// A pseudo-terminal pair standing in for a serial line: the backend opens the slave by name and
// the test reads at the master. The object owns both descriptors and closes them only if openpty
// succeeded. It must not be copied, or they would be closed twice.
struct Pty {
  Pty() { ok = openpty(&master, &slave, name, nullptr, nullptr) == 0; }
  ~Pty() {
    if (ok) {
      close(master);
      close(slave);
    }
  }
  bool ok = false;
  int master = -1, slave = -1;
  // openpty is not told the size of this buffer, so it has to be large enough for any slave path.
  char name[256] = {};
};

TEST(SerialPortBackend, asksTheDriverOnTheOpenPortsHandleAndPutsItBackBeforeClosing) {
  Pty pty;
  if (!pty.ok) GTEST_SKIP() << "no pty here";
  // Once with a driver that accepts the flag and once with one that refuses it; opening and
  // writing must succeed in both.
  for (const int setError : {0, EPERM}) {
    SCOPED_TRACE(setError ? "refused" : "lowered");
    RecordingDriverFlags driver;
    driver.flags = kOtherFlags;
    driver.setError = setError;
    SerialPortBackend backend(driver);
    QString error;
    ASSERT_TRUE(backend.open(QString::fromLocal8Bit(pty.name), &error)) << error.toStdString();
    ASSERT_FALSE(driver.handles.empty());
    // The fake driver would accept any number, so isatty is what shows that the backend passed a
    // real terminal descriptor.
    EXPECT_EQ(isatty(int(driver.handles.front())), 1) << "the port's own descriptor";
    EXPECT_EQ(driver.sets, std::vector<int>{kOtherFlags | kLowLatencyFlag});
    EXPECT_EQ(backend.adapter().latency,
              setError ? LowLatency::State::Refused : LowLatency::State::Lowered);
    EXPECT_TRUE(AdapterNote(backend.adapter()).isEmpty()) << "a pty is no USB adapter";

    // The line works either way.
    ASSERT_TRUE(backend.write("x", 1));
    char c = 0;
    // The read blocks until the byte arrives, so a write that never reached the line would hang
    // here instead of failing.
    EXPECT_EQ(read(pty.master, &c, 1), 1);
    EXPECT_EQ(c, 'x');

    backend.close();
    EXPECT_FALSE(backend.isOpen());
    EXPECT_EQ(driver.flags, kOtherFlags);
    // Lowered means one set at opening and one at closing. Refused means just the failed attempt,
    // as there is nothing to put back.
    EXPECT_EQ(driver.sets.size(), setError ? 1u : 2u);
  }
}

TEST(SerialPortBackend, aLineThatGoesAwayIsPutBackBeforeThePortClosesItself) {
  // Held by pointer so that both ends can be closed in the middle of the test, while the backend
  // still has the port open.
  auto pty = std::make_unique<Pty>();
  if (!pty->ok) GTEST_SKIP() << "no pty here";
  RecordingDriverFlags driver;
  SerialPortBackend backend(driver);
  RealClock clock;
  QString error;
  ASSERT_TRUE(backend.open(QString::fromLocal8Bit(pty->name), &error)) << error.toStdString();
  pty.reset();  // both ends gone, as when an adapter is pulled
  // The backend notices the loss by itself, not through a call to close(), so the test has to wait
  // on the real clock, with a limit of 2000.
  EXPECT_TRUE(clock.waitUntil([&] { return !backend.isOpen(); }, 2000));
  // The driver began with flags 0, so the second entry is the old value being restored.
  EXPECT_EQ(driver.sets, (std::vector<int>{kLowLatencyFlag, 0}));
}

TEST(SerialPortBackend, aPseudoTerminalKnowsNoSuchRequestAndIsUsedAsItIs) {
  Pty pty;
  if (!pty.ok) GTEST_SKIP() << "no pty here";
  SystemSerialDriverFlags system;
  int flags = 0;
  const int err = system.get(pty.slave, &flags);
  // Which of the two errors comes back depends on the system; both mean that the terminal does not
  // know the request.
  EXPECT_TRUE(err == ENOTTY || err == EINVAL) << err;

  // Built without a driver argument, so no recording driver stands in between and the pty's own
  // answer decides the state.
  SerialPortBackend backend;
  QString error;
  ASSERT_TRUE(backend.open(QString::fromLocal8Bit(pty.name), &error)) << error.toStdString();
  // Unknown is no error: the port opens and carries data all the same.
  EXPECT_EQ(backend.adapter().latency, LowLatency::State::Unknown);
  EXPECT_TRUE(AdapterNote(backend.adapter()).isEmpty());
  ASSERT_TRUE(backend.write("ok", 2));
  char buf[2] = {};
  EXPECT_EQ(read(pty.master, buf, 2), 2);
  EXPECT_EQ(std::string(buf, 2), "ok");
}
#endif

}  // namespace
