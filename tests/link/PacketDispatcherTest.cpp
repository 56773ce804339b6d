#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/FrameCodec.h"
#include "link/PacketDispatcher.h"

using namespace fk;

namespace {

struct RecordingDebug : DebugFrameConsumer {
  std::vector<std::string> calls;
  bool recording = false;
  bool ScopeRecording() const override { return recording; }
  void AdvanceScope() override { calls.push_back("scope"); }
  void HandleDebugRecord(const RxPayload& p) override { calls.push_back("D" + std::to_string(p[0])); }
  void HandleDisplayLine(int line, const RxPayload& p) override {
    calls.push_back("line" + std::to_string(line) + ":" + std::to_string(p[0]));
  }
  void HandleConnectAck() override { calls.push_back("G"); }
  void HandleVersionReply(const RxPayload& p) override { calls.push_back("V" + std::to_string(p[2])); }
  void HandleRunState(const RxPayload& p) override { calls.push_back("I" + std::to_string(p[0])); }
  void ResetMissedTicks() override { calls.push_back("reset"); }
};

struct RecordingSettings : SettingsFrameConsumer {
  std::vector<std::string> calls;
  void HandleChannelValues(const RxPayload& p) override { calls.push_back("4:" + std::to_string(p[2])); }
  void HandleParameterSet(int set, const RxPayload& p) override {
    calls.push_back("set" + std::to_string(set) + ":" + std::to_string(p[64]));
  }
};

// The packet text (no '#', no CR) of a frame.
std::string Packet(char cmd, std::vector<std::uint8_t> payload, std::uint8_t addr = 0) {
  TxBuffer tx{};
  const auto n = EncodeFrame(tx, static_cast<std::uint8_t>(cmd), addr, payload.data(),
                             static_cast<std::uint32_t>(payload.size()));
  return std::string(reinterpret_cast<const char*>(tx.data()) + 1, n - 2);
}

struct Rig {
  RecordingDebug debug;
  RecordingSettings settings;
  PacketDispatcher dispatcher;
  Rig() {
    dispatcher.setDebugConsumer(&debug);
    dispatcher.setSettingsConsumer(&settings);
  }
};

}  // namespace

TEST(PacketDispatcher, routesByCommandWithMissedTicksRule) {
  struct Case {
    char cmd;
    std::vector<std::string> debug;
    std::vector<std::string> settings;
  };
  std::vector<std::uint8_t> payload(66, 0);
  payload[0] = 7;
  payload[2] = 6;
  payload[64] = 9;
  const std::vector<Case> cases = {
      {'D', {"D7", "reset"}, {}},
      {'0', {"line0:7", "reset"}, {}},
      {'2', {"line2:7", "reset"}, {}},
      {'3', {"line3:7", "reset"}, {}},
      {'4', {"reset"}, {"4:6"}},
      {'G', {"G"}, {}},
      {'V', {"V6"}, {}},
      {'I', {"reset", "I7"}, {}},
      {'L', {}, {"set1:9"}},
      {'P', {}, {"set5:9"}},
      {'d', {}, {}},
      {'K', {}, {}},
      {'Q', {}, {}},
      {'5', {}, {}},
  };
  for (const auto& c : cases) {
    Rig r;
    r.dispatcher.ComDataPacket1Packet(Packet(c.cmd, payload));
    EXPECT_EQ(r.debug.calls, c.debug) << c.cmd;
    EXPECT_EQ(r.settings.calls, c.settings) << c.cmd;
  }
}

TEST(PacketDispatcher, scopeAdvancesBeforeRecordWhileRecording) {
  Rig r;
  r.debug.recording = true;
  r.dispatcher.ComDataPacket1Packet(Packet('D', {1, 2, 3}));
  EXPECT_EQ(r.debug.calls, (std::vector<std::string>{"scope", "D1", "reset"}));
}

TEST(PacketDispatcher, invalidPacketChangesNothing) {
  Rig r;
  r.dispatcher.ComDataPacket1Packet(Packet('D', {5, 5, 5}));
  r.debug.calls.clear();
  std::string bad = Packet('D', {9, 9, 9});
  bad.back() = bad.back() == 'A' ? 'B' : 'A';
  r.dispatcher.ComDataPacket1Packet(bad);
  EXPECT_TRUE(r.debug.calls.empty());
  EXPECT_EQ(r.dispatcher.rxPayload()[0], 5) << "RxPayload untouched";
}

TEST(PacketDispatcher, anyAddressIsDispatchedAlike) {
  for (std::uint8_t addr : {0, 5, 26, 200}) {
    Rig r;
    r.dispatcher.ComDataPacket1Packet(Packet('G', {}, addr));
    EXPECT_EQ(r.debug.calls, std::vector<std::string>{"G"}) << int(addr);
  }
}

TEST(PacketDispatcher, shortRecordLeavesOlderBytesBehindIt) {
  Rig r;
  std::vector<std::uint8_t> full(66);
  for (int i = 0; i < 66; ++i) full[i] = static_cast<std::uint8_t>(i + 1);
  r.dispatcher.ComDataPacket1Packet(Packet('D', full));
  r.dispatcher.ComDataPacket1Packet(Packet('D', {0xAA, 0xBB, 0xCC}));
  EXPECT_EQ(r.dispatcher.rxPayload()[0], 0xAA);
  EXPECT_EQ(r.dispatcher.rxPayload()[2], 0xCC);
  EXPECT_EQ(r.dispatcher.rxPayload()[3], 4);
  EXPECT_EQ(r.dispatcher.rxPayload()[65], 66);
  EXPECT_EQ(r.dispatcher.decodedLength(), 3u);
}

TEST(PacketDispatcher, consumersRegisterPerCommandAndSignOfLifeFollowsTheCatalogue) {
  PacketDispatcher dispatcher;
  std::vector<std::string> calls;
  dispatcher.on(cmd::ChannelValues, [&](char c, const RxPayload& p) {
    calls.push_back(std::string(1, c) + ":" + std::to_string(p[2]));
  });
  dispatcher.on(cmd::RunState, [&](char c, const RxPayload&) { calls.push_back(std::string(1, c)); });
  dispatcher.onSignOfLife([&] { calls.push_back("alive"); });

  dispatcher.ComDataPacket1Packet(Packet('4', std::vector<std::uint8_t>(18, 7)));
  dispatcher.ComDataPacket1Packet(Packet('I', {1}));
  dispatcher.ComDataPacket1Packet(Packet('D', std::vector<std::uint8_t>(66, 1)));  // no consumer
  dispatcher.ComDataPacket1Packet(Packet('G', {}));                                 // no sign of life
  dispatcher.ComDataPacket1Packet(Packet('d', {9}));                                // not catalogued
  EXPECT_EQ(calls, (std::vector<std::string>{"4:7", "alive", "alive", "I", "alive"}));

  // Taken off again, the settings window's command only counts as a sign of life.
  calls.clear();
  dispatcher.off(cmd::ChannelValues);
  dispatcher.ComDataPacket1Packet(Packet('4', std::vector<std::uint8_t>(18, 7)));
  EXPECT_EQ(calls, (std::vector<std::string>{"alive"}));
}

TEST(PacketDispatcher, removedWindowConsumersReceiveNothing) {
  Rig r;
  r.dispatcher.setDebugConsumer(nullptr);
  r.dispatcher.setSettingsConsumer(nullptr);
  for (char c : std::string("D0123GVI4LMNOP"))
    r.dispatcher.ComDataPacket1Packet(Packet(c, std::vector<std::uint8_t>(66, 1)));
  EXPECT_TRUE(r.debug.calls.empty());
  EXPECT_TRUE(r.settings.calls.empty());
}

TEST(CommandCatalogue, namesEachCommandOnceInItsDirection) {
  const std::string fromBoard = "D01234GVLMNOPI";
  const std::string toBoard = "Rgkvtchiqlmnop";
  for (int b = 0; b < 128; ++b) {
    const char c = static_cast<char>(b);
    EXPECT_EQ(FindCommand(c, Direction::FromBoard).has_value(), fromBoard.find(c) != std::string::npos) << c;
    EXPECT_EQ(FindCommand(c, Direction::ToBoard).has_value(), toBoard.find(c) != std::string::npos) << c;
  }
  EXPECT_EQ(FindCommand('D', Direction::FromBoard)->payload, 66);
  EXPECT_EQ(FindCommand('I', Direction::FromBoard)->signOfLife, SignOfLife::Before);
  EXPECT_EQ(FindCommand('4', Direction::FromBoard)->signOfLife, SignOfLife::After);
  EXPECT_EQ(FindCommand('V', Direction::FromBoard)->signOfLife, SignOfLife::No);
  EXPECT_EQ(FindCommand('c', Direction::ToBoard)->payload, 11);
}
