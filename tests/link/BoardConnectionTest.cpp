/*
 * Checks that one connection can serve the system's ports and a line made inside the program,
 * chosen by name. The rig registers a factory under "SIM"; it runs when that name is first opened,
 * and the line is then kept. Changing the name of an open port closes the line in use and opens
 * the other. Bytes from the open line take the same way to the frame dispatcher and the terminal,
 * whichever line it is.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FakePort.h"
#include "Recorders.h"
#include "core/VirtualClock.h"
#include "link/BoardConnection.h"
#include "link/FrameCodec.h"

using namespace fk;
using fk::test::FakePort;

namespace {

// The frame is built in a local buffer, and only the n bytes that EncodeFrame reports are copied
// out of it.
QByteArray FrameBytes(char command, std::vector<std::uint8_t> payload) {
  TxBuffer tx{};
  const std::uint32_t n =
      EncodeFrame(tx, std::uint8_t(command), 0, payload.data(), std::uint32_t(payload.size()));
  return QByteArray(reinterpret_cast<const char*>(tx.data()), n);
}

struct Rig {
  FakePort system;
  VirtualClock clock;
  test::ScriptedDialogs dialogs;
  test::RecordingTerminal terminal;
  BoardConnection connection{system, clock, dialogs, terminal};
  // Not an owner: the connection holds the line, and this stays null until the factory has run.
  FakePort* simulated = nullptr;  // made by the factory
  int made = 0;

  Rig() {
    connection.addLine(QStringLiteral("SIM"), [this] {
      ++made;
      auto line = std::make_unique<FakePort>();
      line->names = {QStringLiteral("SIM")};
      simulated = line.get();
      return line;
    });
  }
};

}  // namespace

TEST(BoardConnection, aRegisteredNameGetsItsOwnLineMadeAtItsFirstOpening) {
  Rig r;
  const QStringList names = r.connection.port().portNames();
  EXPECT_EQ(names, (QStringList{"ttyS0", "ttyUSB0", "SIM"}));
  // The list describes the machine's ports as the system does; the own line is marked so.
  PortEntry adapter;
  adapter.name = QStringLiteral("ttyUSB0");
  adapter.vendorId = 0x0403;
  r.system.described =
      QList<PortEntry>{PortEntry::FromNames({QStringLiteral("ttyS0")}).first(), adapter};
  const QList<PortEntry> entries = r.connection.port().portEntries();
  ASSERT_EQ(entries.size(), 3);
  EXPECT_TRUE(entries[1].usb());
  EXPECT_EQ(entries[2].name, QStringLiteral("SIM"));
  EXPECT_TRUE(entries[2].ownLine);
  EXPECT_FALSE(entries[0].ownLine);
  // Listing the ports, even with SIM among them, must not make the line.
  EXPECT_EQ(r.made, 0);

  BoardPort& port = r.connection.port();
  port.setPortName(QStringLiteral("ttyUSB0"));
  ASSERT_TRUE(port.open());
  EXPECT_EQ(r.system.openedName, QStringLiteral("ttyUSB0"));
  EXPECT_EQ(r.made, 0);

  // The port is open at this point, so the new name takes effect at once: the system line closes
  // and SIM opens without another open().
  ASSERT_TRUE(port.setPortName(QStringLiteral("SIM")));
  EXPECT_EQ(r.made, 1);
  ASSERT_NE(r.simulated, nullptr);
  EXPECT_FALSE(r.system.isOpen());
  EXPECT_TRUE(r.simulated->isOpen());
  const std::uint8_t set = 1;
  port.SendFrame(cmd::ParameterRequest, 0, &set, 1);
  EXPECT_TRUE(r.system.written.isEmpty());
  EXPECT_FALSE(r.simulated->written.isEmpty());

  // Back and forth: the line is kept, and only the line in use is heard.
  port.setPortName(QStringLiteral("ttyS0"));
  port.setPortName(QStringLiteral("SIM"));
  EXPECT_EQ(r.made, 1);
  // The two openings are ttyUSB0 and then ttyS0; those of SIM count on its own line.
  EXPECT_EQ(r.system.opens, 2);
}

TEST(BoardConnection, framesReachTheDispatcherAndTheTerminalFromEitherLine) {
  Rig r;
  std::vector<int> versions;
  const FrameRegistration versionReplies =
      r.connection.dispatcher().on(cmd::VersionReply,
                                   [&](const Frame& f) { versions.push_back(f.payload[2]); });
  BoardPort& port = r.connection.port();
  port.setPortName(QStringLiteral("ttyUSB0"));
  ASSERT_TRUE(port.open());
  r.system.deliver(FrameBytes(cmd::VersionReply, {0, 99, 6}));

  port.setPortName(QStringLiteral("SIM"));
  r.simulated->deliver(FrameBytes(cmd::VersionReply, {0, 99, 7}));
  r.system.deliver(FrameBytes(cmd::VersionReply, {0, 99, 8}));  // a closed line says nothing

  EXPECT_EQ(versions, (std::vector<int>{6, 7}));
  // The terminal gets the encoded bytes as they came, not the decoded payload, and nothing of the
  // frame sent on the closed line.
  EXPECT_EQ(r.terminal.received,
            FrameBytes(cmd::VersionReply, {0, 99, 6}) + FrameBytes(cmd::VersionReply, {0, 99, 7}));
  EXPECT_EQ(&r.connection.services().terminal, &r.terminal);
}
