// One real serial line: a pseudo-terminal pair, the board side played by this test.
#include <gtest/gtest.h>

#ifdef __unix__
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>
#endif

#include <string>
#include <vector>

#include "Recorders.h"
#include "core/RealClock.h"
#include "link/BoardConnection.h"
#include "link/FrameCodec.h"
#include "link/SerialPortBackend.h"

using namespace fk;

#ifdef __unix__
namespace {

std::string ReadAvailable(int fd, std::size_t want, int timeoutMs) {
  std::string got;
  while (got.size() < want) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) break;
    char buf[256];
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
  }
  return got;
}

}  // namespace

TEST(PtyLoopback, framesCrossARealSerialPortBothWays) {
  int master = -1, slave = -1;
  char name[256] = {};
  if (openpty(&master, &slave, name, nullptr, nullptr) != 0) GTEST_SKIP() << "no pty here";

  RealClock clock;
  SerialPortBackend backend;
  test::ScriptedDialogs dialogs;
  test::RecordingTerminal terminal;
  BoardConnection connection(backend, clock, dialogs, terminal);
  BoardPort& port = connection.port();
  std::vector<int> versions;
  const FrameRegistration versionReplies =
      connection.dispatcher().on(cmd::VersionReply,
                                 [&](const Frame& f) { versions.push_back(f.payload[2]); });
  port.setPortName(QString::fromLocal8Bit(name));
  QString error;
  ASSERT_TRUE(port.open(&error)) << error.toStdString();
  close(slave);  // the port holds its own descriptor

  TxBuffer tx{};
  const std::uint8_t version[3] = {0, 99, 6};
  const auto n = EncodeFrame(tx, 'V', 0, version, 3);
  ASSERT_EQ(write(master, tx.data(), n), static_cast<ssize_t>(n));
  EXPECT_TRUE(clock.waitUntil([&] { return !versions.empty(); }, 3000));
  EXPECT_EQ(versions, std::vector<int>{6});
  EXPECT_EQ(terminal.received, QByteArray(reinterpret_cast<const char*>(tx.data()), n));

  const std::uint8_t set = 3;
  port.SendFrame('q', 1, &set, 1);
  const std::string wire = ReadAvailable(master, 10, 3000);
  const auto m = EncodeFrame(tx, 'q', 1, &set, 1);
  EXPECT_EQ(wire, std::string(reinterpret_cast<const char*>(tx.data()), m));
  EXPECT_TRUE(dialogs.asked.empty());

  // The other end vanishing closes the port instead of spinning on read errors.
  close(master);
  EXPECT_TRUE(clock.waitUntil([&] { return !port.isOpen(); }, 2000));
  // In plain words, not an earlier call's errno ("No such file or directory", from the
  // modem lines "Inappropriate ioctl for device").
  EXPECT_EQ(port.takeLostReason(), QStringLiteral("Gerät getrennt / device disconnected"));
}
#endif
