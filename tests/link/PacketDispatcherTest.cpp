/*
 * Checks how received packets travel to their consumers. dispatch() takes a packet without '#' and
 * CR, drops it if the check fails, and otherwise passes a Frame to the newest handler registered
 * for its command, provided the catalogue lists that command as coming from the board. Depending
 * on the command, sign-of-life listeners run before the handler, after it or not at all. A
 * FrameRegistration owns each subscription, and ending or destroying it stops delivery. The tests
 * build packets with the real encoder and compare the order of calls written to a Log.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "link/FrameCodec.h"
#include "link/PacketDispatcher.h"

using namespace fk;

namespace {

// The packet text (no '#', no CR) of a frame.
std::string Packet(char cmd, std::vector<std::uint8_t> payload, std::uint8_t addr = 0) {
  TxBuffer tx{};
  const auto n = EncodeFrame(tx, static_cast<std::uint8_t>(cmd), addr, payload.data(),
                             static_cast<std::uint32_t>(payload.size()));
  // Skips the '#' in front and leaves out the CR at the end, hence one character further on and
  // two fewer.
  return std::string(reinterpret_cast<const char*>(tx.data()) + 1, n - 2);
}

// Handlers that write down what reached them, as "<command>" or "<name>:<command>".
struct Log {
  std::vector<std::string> calls;
  // The lambda keeps a pointer to this Log, so the Log must stay alive and in place for as long as
  // a registration can still call it.
  PacketDispatcher::Handler handler(std::string name = {}) {
    return [this, name](const Frame& f) {
      calls.push_back(name.empty() ? std::string(1, f.command) : name + ":" + f.command);
    };
  }
  std::function<void()> listener(std::string name = "alive") {
    return [this, name] { calls.push_back(name); };
  }
  // Hands over the calls and leaves the list empty, so each check sees just what happened since
  // the one before.
  std::vector<std::string> take() { return std::exchange(calls, {}); }
};

using Calls = std::vector<std::string>;

}  // namespace

TEST(PacketDispatcher, onlyRegisteredCatalogueCommandsArriveWithTheSignOfLifeWhereItBelongs) {
  PacketDispatcher d;
  Log log;
  // Registered for every character; the catalogue decides what arrives.
  std::vector<FrameRegistration> all;
  // The registrations are kept in a vector because each one ends when its object is destroyed;
  // dropping the results would leave nothing registered.
  for (int c = 0; c < 128; ++c) all.push_back(d.on(char(c), log.handler()));
  const FrameRegistration alive = d.onSignOfLife(log.listener());

  // The order within an entry matters: 'I' reports life before its handler runs, 'D' and the
  // display lines after. An empty list means that not even the listeners heard of the packet, as
  // with 'v', which is a command to the board.
  const struct {
    char cmd;
    Calls calls;
  } cases[] = {
      {'D', {"D", "alive"}},
      {'0', {"0", "alive"}},
      {'3', {"3", "alive"}},
      {'4', {"4", "alive"}},
      {'I', {"alive", "I"}},
      {'G', {"G"}},
      {'V', {"V"}},
      {'L', {"L"}},
      {'P', {"P"}},
      {'d', {}},
      {'K', {}},
      {'Q', {}},
      {'5', {}},
      {'v', {}},
  };
  for (const auto& c : cases) {
    d.dispatch(Packet(c.cmd, std::vector<std::uint8_t>(66, 1)));
    EXPECT_EQ(log.take(), c.calls) << c.cmd;
  }

  // Unregistered, a listed command only counts as a sign of life.
  all.clear();
  // '4' still reports life without a handler. 'V' carries no sign of life, so it leaves no trace
  // and a single "alive" remains.
  d.dispatch(Packet('4', std::vector<std::uint8_t>(18, 7)));
  d.dispatch(Packet('V', {0, 99, 6}));
  EXPECT_EQ(log.take(), Calls{"alive"});
}

TEST(PacketDispatcher, frameCarriesCommandAddressPayloadAndDecodedLength) {
  PacketDispatcher d;
  std::vector<std::uint8_t> full(66);
  // Each byte is its index plus one, so a value read later tells which place it came from: index
  // 65 holds 66.
  for (int i = 0; i < 66; ++i) full[std::size_t(i)] = static_cast<std::uint8_t>(i + 1);
  // The values are copied out during the call, because the payload buffer is used again for the
  // next frame.
  struct Seen {
    char command;
    std::uint8_t address;
    std::uint32_t length;
    std::uint8_t bytes[4];
  };
  std::vector<Seen> seen;
  const FrameRegistration r = d.on({cmd::DebugRecord, cmd::ConnectAck}, [&](const Frame& f) {
    seen.push_back(
        {f.command, f.address, f.length, {f.payload[0], f.payload[2], f.payload[3], f.payload[65]}});
  });

  d.dispatch(Packet('D', full, 5));
  // Address 26 is sent as '{', the character after 'z', so addresses are not limited to letters.
  d.dispatch(Packet('D', {0xAA, 0xBB, 0xCC}, 26));  // a short record over the full one
  d.dispatch(Packet('G', {}, 200));
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].command, 'D');
  EXPECT_EQ(seen[0].address, 5);
  EXPECT_EQ(seen[0].length, 66u);
  EXPECT_EQ(seen[1].address, 26);
  EXPECT_EQ(seen[1].length, 3u);
  // Behind the three bytes it carried, the buffer keeps the full record's.
  EXPECT_EQ(seen[1].bytes[0], 0xAA);
  // bytes[1] was taken from payload[2], the last byte of the short record. The next two come from
  // places 3 and 65, which it did not reach.
  EXPECT_EQ(seen[1].bytes[1], 0xCC);
  EXPECT_EQ(seen[1].bytes[2], 4);
  EXPECT_EQ(seen[1].bytes[3], 66);
  EXPECT_EQ(seen[2].command, 'G');
  EXPECT_EQ(seen[2].address, 200);
  EXPECT_EQ(seen[2].length, 0u);
}

TEST(PacketDispatcher, invalidPacketChangesNothing) {
  PacketDispatcher d;
  Log log;
  const FrameRegistration r = d.on(cmd::DebugRecord, log.handler());
  const FrameRegistration alive = d.onSignOfLife(log.listener());
  d.dispatch(Packet('D', {5, 5, 5}));
  // The calls of the valid packet are thrown away, so the log can be expected to be empty after
  // the bad one.
  log.take();
  std::string bad = Packet('D', {9, 9, 9});
  // One check character is altered, and always to a different one, so the payload itself is intact
  // and only the sum is wrong.
  bad.back() = bad.back() == 'A' ? 'B' : 'A';
  d.dispatch(bad);
  EXPECT_TRUE(log.calls.empty());
  // The 5 comes from the valid packet. A decoder that ran before the check would have left a 9
  // here.
  EXPECT_EQ(d.rxPayload()[0], 5) << "RxPayload untouched";
}

TEST(PacketDispatcher, aRegistrationThatEndsStopsDelivery) {
  PacketDispatcher d;
  Log log;
  const std::string v = Packet('V', {0, 99, 6});

  {
    const FrameRegistration scoped = d.on(cmd::VersionReply, log.handler("scoped"));
    d.dispatch(v);
  }
  d.dispatch(v);
  EXPECT_EQ(log.take(), Calls{"scoped:V"}) << "ends with its owner";

  FrameRegistration r = d.on(cmd::VersionReply, log.handler("ended"));
  EXPECT_TRUE(r.active());
  r.end();
  EXPECT_FALSE(r.active());
  r.end();  // twice is harmless
  d.dispatch(v);
  EXPECT_TRUE(log.take().empty());

  // Moved, the registration goes on; assigned over, the one it held ends.
  FrameRegistration moved = d.on(cmd::VersionReply, log.handler("moved"));
  FrameRegistration target = std::move(moved);
  EXPECT_FALSE(moved.active());  // NOLINT(bugprone-use-after-move): moved from, it holds nothing
  d.dispatch(v);
  // The new registration is for 'G', and assigning it ends the one for 'V' that target held. The
  // 'V' sent next therefore reaches nobody.
  target = d.on(cmd::ConnectAck, log.handler("other"));
  d.dispatch(v);
  d.dispatch(Packet('G', {}));
  EXPECT_EQ(log.take(), (Calls{"moved:V", "other:G"}));

  // One registration for several commands ends for all of them.
  FrameRegistration lines = d.on({cmd::DisplayLine(0), cmd::DisplayLine(3)}, log.handler());
  d.dispatch(Packet('0', {1}));
  d.dispatch(Packet('3', {1}));
  lines.end();
  d.dispatch(Packet('0', {1}));
  d.dispatch(Packet('3', {1}));
  EXPECT_EQ(log.take(), (Calls{"0", "3"}));
}

TEST(PacketDispatcher, theNewestRegistrationOfACommandTakesItAndTheOneBeforeComesBack) {
  PacketDispatcher d;
  Log log;
  const std::string v = Packet('V', {0, 99, 6});
  // Held by pointer so that the test can end it at a chosen moment with reset() instead of at the
  // end of the scope.
  auto window = std::make_unique<FrameRegistration>(d.on(cmd::VersionReply, log.handler("window")));
  d.dispatch(v);
  {
    const FrameRegistration probe = d.on(cmd::VersionReply, log.handler("probe"));
    d.dispatch(v);
  }
  d.dispatch(v);
  EXPECT_EQ(log.take(), (Calls{"window:V", "probe:V", "window:V"}));

  // The older one ends while lent: the newer keeps the command, and after it nobody has it.
  auto probe = std::make_unique<FrameRegistration>(d.on(cmd::VersionReply, log.handler("probe")));
  // The registration underneath goes first. It must be taken out of the middle, without disturbing
  // the newer one and without coming back when that one ends.
  window.reset();
  d.dispatch(v);
  probe.reset();
  d.dispatch(v);
  EXPECT_EQ(log.take(), Calls{"probe:V"});

  // Registered again, a consumer gets its frames again.
  window = std::make_unique<FrameRegistration>(d.on(cmd::VersionReply, log.handler("window")));
  d.dispatch(v);
  EXPECT_EQ(log.take(), Calls{"window:V"});
}

TEST(PacketDispatcher, everySignOfLifeListenerRunsInTheOrderItRegistered) {
  PacketDispatcher d;
  Log log;
  const std::string record = Packet('D', std::vector<std::uint8_t>(66, 0));
  const FrameRegistration handler = d.on(cmd::DebugRecord, log.handler());
  const FrameRegistration first = d.onSignOfLife(log.listener("first"));
  // Not const like its neighbours, since it is ended between the two records. The other two must
  // keep their order around the gap.
  FrameRegistration second = d.onSignOfLife(log.listener("second"));
  const FrameRegistration third = d.onSignOfLife(log.listener("third"));
  d.dispatch(record);
  second.end();
  d.dispatch(record);
  EXPECT_EQ(log.take(), (Calls{"D", "first", "second", "third", "D", "first", "third"}));
}

TEST(PacketDispatcher, registrationsMayStartAndEndWhileAFrameIsHandled) {
  PacketDispatcher d;
  Log log;
  const std::string v = Packet('V', {0, 99, 6});
  const std::string g = Packet('G', {});
  // Registered first, so it gets 'V' only after the handler put on top of it below has ended
  // itself.
  const FrameRegistration below = d.on(cmd::VersionReply, log.handler("below"));

  // A handler that ends itself and registers another command; a listener that ends the one
  // after it and starts a new one: the ended one is not called, the new one from the next
  // frame on.
  FrameRegistration once;
  FrameRegistration started;
  once = d.on(cmd::VersionReply, [&](const Frame& f) {
    // The handler ends its own registration and then still uses its captures, so the dispatcher
    // has to keep the function alive until the call returns.
    once.end();
    started = d.on(cmd::ConnectAck, log.handler("started"));
    log.calls.push_back(std::string("once:") + f.command);
  });
  FrameRegistration later;
  FrameRegistration added;
  // later and added are captured by reference and are filled in or replaced afterwards, which is
  // why they are declared before this listener.
  const FrameRegistration ender = d.onSignOfLife([&] {
    log.calls.push_back("ender");
    later.end();
    // Without the condition each sign of life would replace the listener by a new one, which would
    // again have to wait for the next frame.
    if (!added.active()) added = d.onSignOfLife(log.listener("added"));
  });
  later = d.onSignOfLife(log.listener("later"));

  d.dispatch(v);
  d.dispatch(v);
  d.dispatch(g);
  d.dispatch(Packet('I', {0}));
  d.dispatch(Packet('I', {0}));
  // The first 'V' goes to once, the second to below, and 'G' to the handler registered during the
  // first. The listeners run only for the two 'I' frames: later is ended before its turn, and
  // added joins at the second.
  EXPECT_EQ(log.take(), (Calls{"once:V", "below:V", "started:G", "ender", "ender", "added"}));
}

TEST(PacketDispatcher, aRegistrationMayOutliveItsDispatcher) {
  FrameRegistration r;
  {
    PacketDispatcher d;
    r = d.on(cmd::VersionReply, [](const Frame&) {});
    EXPECT_TRUE(r.active());
  }
  // The dispatcher went first, so the registration must notice that and end() must do nothing
  // instead of reaching into a destroyed object.
  EXPECT_FALSE(r.active());
  r.end();
}

TEST(CommandCatalogue, namesEachCommandOnceInItsDirection) {
  const std::string fromBoard = "D01234GVLMNOPI";
  const std::string toBoard = "Rgkvtchiqlmnop";
  // Case tells the directions apart for letters such as 'L' and 'l', so each is found in one
  // direction only.
  for (int b = 0; b < 128; ++b) {
    const char c = static_cast<char>(b);
    // All 7-bit characters are tried, so a command added to the catalogue must be added to these
    // strings as well, or the test fails.
    EXPECT_EQ(FindCommand(c, Direction::FromBoard).has_value(), fromBoard.find(c) != std::string::npos)
        << c;
    EXPECT_EQ(FindCommand(c, Direction::ToBoard).has_value(), toBoard.find(c) != std::string::npos)
        << c;
  }
  EXPECT_EQ(FindCommand('D', Direction::FromBoard)->payload, 66);
  EXPECT_EQ(FindCommand('I', Direction::FromBoard)->signOfLife, SignOfLife::Before);
  EXPECT_EQ(FindCommand('4', Direction::FromBoard)->signOfLife, SignOfLife::After);
  EXPECT_EQ(FindCommand('V', Direction::FromBoard)->signOfLife, SignOfLife::No);
  EXPECT_EQ(FindCommand('c', Direction::ToBoard)->payload, 11);
}
