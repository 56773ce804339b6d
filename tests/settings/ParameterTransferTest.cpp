// Reading and writing sets against the simulated board, in virtual time.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <memory>
#include <string>
#include <vector>

#include "settings/PollingHook.h"
#include "settings/SettingsTexts.h"
#include "sim/SimApplication.h"
#include "SettingsRig.h"

using namespace fk;

namespace {

// Records when the polling was stopped and restarted, and what the line carried by then.
class RecordingHook : public PollingHook {
 public:
  // The hook keeps a reference to the link, so the link must outlive it. Each call notes the
  // virtual time and the board's pending input at that very moment, which lets a test check the
  // order of stop, request and restart after the event.
  explicit RecordingHook(test::SimLink& link) : link_(link) {}
  void stopPolling() override {
    events.push_back({'s', link_.clock.nowUs(), link_.board().inputPending()});
  }
  void restartPolling() override {
    events.push_back({'r', link_.clock.nowUs(), link_.board().inputPending()});
  }
  // A hook's address replaces the default one in requests: with 2 here, a later test finds its
  // frame starting "#c", the letter two after 'a'.
  int deviceAddress() const override { return 2; }
  struct Event {
    char kind;
    std::int64_t atUs;
    std::size_t pending;
  };
  std::vector<Event> events;

 private:
  test::SimLink& link_;
};

// The packet text (no '#', no CR) of a board frame.
std::string Packet(char command, std::vector<std::uint8_t> payload) {
  TxBuffer tx{};
  // n counts the leading '#' and the closing CR as well, so the text begins one byte in and is n -
  // 2 characters long. This is the form dispatch() is given further down.
  const auto n =
      EncodeFrame(tx, std::uint8_t(command), 0, payload.data(), std::uint32_t(payload.size()));
  return std::string(reinterpret_cast<const char*>(tx.data()) + 1, n - 2);
}

// The link is the base and is therefore built before the store and the transfer, which takes its
// services. Destruction runs the other way round, so the transfer goes while the link and the
// store still exist.
struct Rig : test::SimLink {
  ParameterStore store;
  ParameterTransfer transfer{services, store};
};

TEST(ParameterTransfer, readsEachSetByItsLetterAndWritesItBack) {
  Rig r;
  r.board().setParameterSet(3, test::ToSim(test::Distinct("Drei")));
  r.transfer.setSetNumber(3);
  r.transfer.read();
  // The answer comes in while virtual time advances, so the working set may not be checked before
  // this step.
  r.clock.advanceMs(100);
  EXPECT_EQ(r.store.working(), test::Distinct("Drei"));
  EXPECT_EQ(r.transfer.setNumber(), 3);
  EXPECT_TRUE(r.transfer.pageVisible());
  EXPECT_TRUE(r.transfer.pageEnabled());

  // This changes the working copy alone. The board learns of it through writeSet(3), and the check
  // on set 2 below shows that the neighbouring set is left as it was.
  r.store.working()[ParameterSet::Stick_P] = 99;
  ASSERT_TRUE(r.transfer.writeSet(3));
  r.clock.advanceMs(100);
  EXPECT_EQ(r.board().parameterSet(3)[ParameterSet::Stick_P], 99);
  EXPECT_EQ(r.board().parameterSet(2), sim::SimApplication::DefaultSet(2));
  // 'p' for set 5; the answer 'P' puts 5 into the set number.
  ASSERT_TRUE(r.transfer.readSet(5));
  // No time is advanced by the test between readSet() and this check: readSet() itself lets the
  // clock run until the answer is in, unlike read() above.
  EXPECT_EQ(r.transfer.setNumber(), 5);
  EXPECT_EQ(r.store.working().name(), QStringLiteral("Kamera"));
  // The working set holds set 5 at this point, so a 99 after this read can only have come back
  // from the board.
  ASSERT_TRUE(r.transfer.readSet(3));
  EXPECT_EQ(r.store.working()[ParameterSet::Stick_P], 99);
  EXPECT_TRUE(r.dialogs.asked.empty());
}

TEST(ParameterTransfer, aSetArrivingDuringTheQuietTimeBeforeAWriteIsNotWhatIsWritten) {
  Rig r;
  r.transfer.requestOnOpening();  // its answer is still on the line
  r.store.working()[ParameterSet::Stick_P] = 77;
  // writeSet() lets time pass before it sends, and the answer still on the line replaces the
  // working set in that time. The set to write must therefore be taken at the call; taken after
  // the wait, it would have lost the 77.
  ASSERT_TRUE(r.transfer.writeSet(3));
  r.clock.advanceMs(100);
  EXPECT_EQ(r.board().parameterSet(3)[ParameterSet::Stick_P], 77);
}

TEST(ParameterTransfer, pollingStaysStoppedFromBeforeTheRequestUntilAfterIt) {
  Rig r;
  RecordingHook hook(r);
  r.transfer.setPollingHook(&hook);
  // boardCommands() hands over the commands since its last call. Calling it here empties the list,
  // so that the later comparison with "q" sees just what read() sent.
  r.boardCommands();
  r.transfer.read();
  // read() runs the clock through the whole stop, request and restart, so both events are recorded
  // by the time it returns.
  ASSERT_EQ(hook.events.size(), 2u);
  EXPECT_EQ(hook.events[0].kind, 's');
  EXPECT_EQ(hook.events[0].pending, 0u);  // nothing sent before the stop
  EXPECT_EQ(hook.events[1].kind, 'r');
  // 200 ms in all: the request leaves 100 ms after the stop, and polling resumes 100 ms after the
  // request.
  EXPECT_EQ(hook.events[1].atUs - hook.events[0].atUs, 200'000);
  r.clock.advanceMs(10);
  // One frame, to the debug address, carrying the set number.
  EXPECT_NE(r.board().inputLog().find("#cq"), std::string::npos) << r.board().inputLog();
  // An exact match also excludes a second request and any polling command in between.
  EXPECT_EQ(r.boardCommands(), "q");

  hook.events.clear();
  ASSERT_TRUE(r.transfer.writeSet(4));
  ASSERT_EQ(hook.events.size(), 2u);
  EXPECT_EQ(hook.events[1].atUs - hook.events[0].atUs, 200'000);
  r.clock.advanceMs(50);
  // The write commands run parallel to the set numbers: 'm' stores set 2, 'n' set 3 and so 'o' set
  // 4.
  EXPECT_EQ(r.boardCommands(), "o");
}

TEST(ParameterTransfer, noReplyShowsTheBoxAfterOneSecondAndEnablesThePagesAgain) {
  Rig r;
  r.board().knobs().silent = true;
  r.transfer.read();  // arms the timeout 100 ms in, returns at 200 ms
  // read() has returned, but the pages stay disabled until either a set arrives or the timeout
  // ends the wait.
  EXPECT_FALSE(r.transfer.pageEnabled());
  // The timeout was armed at 100 ms and is due at 1100 ms. From 200 ms, 899 ms more lead to 1099
  // ms, the last moment without a box; the single millisecond after that must bring it.
  r.clock.advanceMs(899);
  EXPECT_TRUE(r.dialogs.asked.empty());
  r.clock.advanceMs(1);
  ASSERT_EQ(r.dialogs.asked.size(), 1u);
  EXPECT_EQ(r.dialogs.asked[0].caption, QStringLiteral("FEHLER"));
  EXPECT_EQ(r.dialogs.asked[0].text, texts::settings::NoDataText());
  EXPECT_EQ(r.dialogs.asked[0].icon, DlgIcon::Error);
  EXPECT_TRUE(r.transfer.pageEnabled());
  EXPECT_FALSE(r.transfer.timeoutArmed());
  // A timeout leaves the working set untouched; here that is still the default-constructed one.
  EXPECT_EQ(r.store.working(), ParameterSet{});

  // A late reply is still taken.
  r.board().knobs().silent = false;
  r.transfer.setSetNumber(2);
  // The request goes straight to the port, past the transfer, so no wait is armed. The answer is
  // taken all the same, because sets are recognised by their command letter and not by an
  // outstanding request. The temporary array lives until the end of this statement.
  r.services.port.SendFrame('q', 0, std::array<std::uint8_t, 1>{2}.data(), 1);
  r.clock.advanceMs(100);
  EXPECT_EQ(r.store.working().name(), QStringLiteral("Standard"));
}

TEST(ParameterTransfer, twoReadsHalfASecondApartGiveOneCheckAtTheFirstDeadline) {
  // boxes is the number of error boxes expected once the first deadline has passed, and it must
  // not grow afterwards.
  struct Case {
    const char* name;
    bool setArrives;
    std::size_t boxes;
  } cases[] = {{"silent", false, 1}, {"setArrivesInBetween", true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    r.board().knobs().silent = true;
    r.transfer.read();  // at 0 ms; the timer starts 100 ms in
    r.clock.advanceMs(300);
    // The first read() returned at 200 ms, hence 500 ms here. This second call must leave the
    // running timer alone: restarted, it would be due at 1600 ms instead of 1100 ms.
    r.transfer.read();  // at 500 ms
    if (c.setArrives) {
      r.board().knobs().silent = false;
      // This set arrives ahead of the 1100 ms deadline and settles the wait for both unanswered
      // reads.
      r.transfer.readSet(1);
    }
    // The remaining time is computed from the clock because the two cases stand at different times
    // here. The silent one is at 700 ms and advances by 399 ms; both end at 1099 ms.
    r.clock.advanceUs(1'099'000 - r.clock.nowUs());
    EXPECT_TRUE(r.dialogs.asked.empty());
    r.clock.advanceMs(1);
    EXPECT_EQ(r.dialogs.asked.size(), c.boxes);
    // Long enough to pass 1600 ms, where a second timer started by the second read() would show
    // another box.
    r.clock.advanceMs(2000);
    EXPECT_EQ(r.dialogs.asked.size(), c.boxes);
    EXPECT_TRUE(r.transfer.pageEnabled());
  }
}

TEST(ParameterTransfer, defaultSetIsNeverWritten) {
  Rig r;
  r.boardCommands();
  EXPECT_FALSE(r.transfer.writeSet(0));
  EXPECT_FALSE(r.transfer.writeSet(-3));
  // Longer than the 200 ms that a write takes, so a command that was merely delayed would have
  // reached the board by now.
  r.clock.advanceMs(300);
  EXPECT_EQ(r.boardCommands(), "");
  ASSERT_EQ(r.dialogs.asked.size(), 2u);
  EXPECT_EQ(r.dialogs.asked[0].text,
            QStringLiteral(
                "Der Default-Parametersatz [0] kann nur gelesen und nicht geschrieben werden!"));
  EXPECT_EQ(r.dialogs.asked[0].caption, QStringLiteral("FEHLER"));
}

TEST(ParameterTransfer, openingAsksForTheCurrentSetWithoutTimeout) {
  Rig r;
  r.transfer.requestOnOpening();
  EXPECT_FALSE(r.transfer.timeoutArmed());
  r.clock.advanceMs(100);
  // The number was not known when the request was made: it is taken from the letter of the answer.
  EXPECT_EQ(r.transfer.setNumber(), r.board().currentSet());
  EXPECT_EQ(test::ToSim(r.store.working()), r.board().parameterSet(r.board().currentSet()));
}

TEST(ParameterTransfer, channelValuesOnlyWhileTheWindowIsVisible) {
  Rig r;
  bool visible = false;
  // The query captures the flag by reference and is asked anew for each frame, so changing visible
  // below is enough.
  r.transfer.setWindowVisibleQuery([&] { return visible; });
  QSignalSpy spy(&r.transfer, &ParameterTransfer::channelValuesReceived);
  RxPayload p{};
  // The values include both ends of the bar range, numbers beyond it in either direction and small
  // negatives, so a lost sign or a dropped high byte would show.
  const std::int16_t values[8] = {-128, 127, 0, -1, 300, -300, 5, -5};
  for (int i = 0; i < 8; ++i) {
    // Channel i lies at bytes 2 + 2i and 3 + 2i, low byte first. For example 300 is 0x012C and
    // gives 0x2C, 0x01, while -300 is 0xFED4 and gives 0xD4, 0xFE.
    p[2 + 2 * i] = std::uint8_t(values[i] & 0xFF);
    p[3 + 2 * i] = std::uint8_t((values[i] >> 8) & 0xFF);
  }
  r.transfer.HandleChannelValues(p);
  EXPECT_EQ(spy.count(), 0);
  visible = true;
  r.transfer.HandleChannelValues(p);
  ASSERT_EQ(spy.count(), 1);
  const auto got = spy.at(0).at(0).value<ParameterTransfer::ChannelValues>();
  for (int i = 0; i < 8; ++i) EXPECT_EQ(got[std::size_t(i)], values[i]);
}

// Which frames reach a transfer, and that they stop with it: a handler registered first for
// every command the board sends gets what no transfer takes.
TEST(ParameterTransfer, takesTheSetsAndChannelValuesWhileItLivesAndLendsThemToAnother) {
  test::SimLink link;
  std::string unclaimed;
  // The registrations are kept here because a handler is bound to the life of its registration
  // object. Being made first, they lie below those of the transfers, and the latest registration
  // for a letter gets the frame.
  std::vector<FrameRegistration> below;
  for (char c : std::string("D01234GVLMNOPI"))
    below.push_back(link.dispatcher.on(c, [&](const Frame& f) { unclaimed += f.command; }));
  // Sends one frame of each letter and returns the letters that fell through to the handlers
  // below; what is missing in the result was taken by a transfer.
  const auto sendAll = [&] {
    unclaimed.clear();
    for (char c : std::string("D01234GVLMNOPI"))
      link.dispatcher.dispatch(Packet(c, std::vector<std::uint8_t>(66, 0)));
    return unclaimed;
  };
  ParameterStore windowStore;
  // Held by pointer so that the test can end its life in the middle and look at the dispatcher
  // afterwards.
  auto window = std::make_unique<ParameterTransfer>(link.services, windowStore);
  // Missing are '4' for the channel values and 'L' to 'P' for sets 1 to 5.
  EXPECT_EQ(sendAll(), "D0123GVI");
  EXPECT_EQ(window->setNumber(), 5) << "'P' was the last set";

  // A backup's transfer takes the sets for its run; then the window's gets them again.
  {
    ParameterStore backupStore;
    ParameterTransfer backup(link.services, backupStore);
    // The 1 serves as a mark: had the window's transfer also seen the 'N' that follows, its number
    // would become 3.
    window->setSetNumber(1);
    link.dispatcher.dispatch(Packet('N', std::vector<std::uint8_t>(66, 0)));
    EXPECT_EQ(backup.setNumber(), 3);
    EXPECT_EQ(window->setNumber(), 1);
  }
  link.dispatcher.dispatch(Packet('M', std::vector<std::uint8_t>(66, 0)));
  // 'M' is two letters after 'K', hence set 2. It reaches the window's transfer again because the
  // backup's registrations ended with its scope.
  EXPECT_EQ(window->setNumber(), 2);

  window.reset();
  EXPECT_EQ(sendAll(), "D01234GVLMNOPI");
}

}  // namespace
