/*
 * Turns the bytes arriving from the tool into frames and answers them as the flight-control
 * firmware would. onByte() collects what lies between '#' and carriage return, onPacket() checks
 * it and decodes it into payload_, and find() picks the handler, which sends any reply through
 * answer(). Parameter sets and the number of the current set live in the board's EEPROM; the page,
 * the last keys and the motor values are members that handlers share. start() has to run before
 * the first byte, since it fills a foreign EEPROM with defaults and sets the zero point of the
 * simulated time.
 */
#include "SimApplication.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace fk::sim {
namespace {
constexpr std::size_t kPacketCapacity = 200;  // what CheckFrame still accepts
constexpr std::size_t kOutputLimit = 1024;    // the board's send buffer
constexpr double kPi = 3.14159265358979323846;

// The range is checked on the double, before rounding, so that lround() never yields a value the
// cast would cut. 40000 becomes 32767, and 32766.7 rounds to 32767, which still fits.
std::int16_t Clamp16(double v) {
  if (v > 32767) return 32767;
  if (v < -32768) return -32768;
  return static_cast<std::int16_t>(std::lround(v));
}

// Low byte first, independent of the host's byte order: -100 is 0xFF9C and goes out as 9C FF.
void Put16(std::uint8_t* at, std::int16_t v) {
  at[0] = static_cast<std::uint8_t>(v & 0xFF);
  at[1] = static_cast<std::uint8_t>((static_cast<std::uint16_t>(v) >> 8) & 0xFF);
}

// Pads with blanks or cuts, so the result has exactly kLineLength characters. sendDisplay()
// depends on that: it reads kLineLength bytes from each line without looking at its size.
std::string Line(const char* text) {
  std::string s(text);
  s.resize(SimApplication::kLineLength, ' ');
  return s;
}

// The text may be cut twice without harm: snprintf() stops at 63 characters and Line() then
// shortens to 20. Small integers such as the uint8_t motor values are promoted to int on the way,
// which is why %d fits them.
template <typename... Args>
std::string Linef(const char* format, Args... args) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, args...);
  return Line(buf);
}
}  // namespace

// Numbers outside 0 to 5 give the same bytes as set 0: the name falls back to the first one and
// the stick values keep what the table says.
ParameterSet SimApplication::DefaultSet(int number) {
  // A plausible tuning; the sets differ in stick response and name.
  static const char* const kNames[] = {"Werk", "Akro", "Standard", "Sanft", "Einsteiger", "Kamera"};
  // Zeroed first, because the name copied in at the end brings no terminator of its own.
  ParameterSet s{};
  const std::uint8_t channels[8] = {2, 1, 3, 4, 5, 6, 7, 8};  // Nick, Roll, Gas, Gier, Poti 1-4
  std::memcpy(s.data(), channels, 8);
  s[8] = 0x01 | 0x04;  // altitude control, heading hold
  const std::uint8_t rest[] = {
      30,                      // 9 HoeheMinSchub
      4,                       // 10 Luftdruck_P
      251,                     // 11 MaxHoehe on Poti 1
      20,                      // 12 Hoehe_P
      15,                      // 13 HoeheGain
      30,                      // 14 AccWirkung
      15,                      // 15 Stick_P
      30,                      // 16 Stick_D
      12,                      // 17 Gier_P
      15,                      // 18 SchubMin
      250,                     // 19 SchubMax
      10,                      // 20 ACC_Gyro_Faktor
      64,                      // 21 KompassWirkung
      80,                      // 22 Gyro_P
      150,                     // 23 Gyro_D
      94,                      // 24 UnterSpannung (9.4 V)
      35,                      // 25 NotSchub
      30,                      // 26 RxTimeout
      0,                       // 27 Ausrichtung
      32,                      // 28 I_Faktor
      0,    0,    0,    0,     // 29-32 UserParam1-4
      252,                     // 33 ServoNickControl on Poti 2
      40,   50,   150,  5,     // 34-37 servo
      50,   90,   50,          // 38-40 looping
      90,   5,                 // 41-42 coupling
      100,  100,               // 43-44 turn-over
      64,                      // 45 Koppel_ACC_Wirkung
      4,                       // 46 Driftkomp
      0,                       // 47 LoopConfig
      0,                       // 48 ServoNickInvert
      0x11, 0x22, 0x33, 0x44,  // 49-52 reserved: the tool must hand them back unchanged
  };
  // The table holds 44 bytes and so fills 9 to 52, right up to the name at 53. An entry added or
  // removed shifts the ones behind it, and a longer table would run into the name.
  std::memcpy(s.data() + 9, rest, sizeof rest);
  // Set 1 gets 8 + 3 * 4 = 20 and 40, set 3 gets 14 and 28, set 5 gets 8 and 16. Set 0 keeps 15
  // and 30 from the table.
  if (number >= 1 && number <= 5) {
    s[15] = static_cast<std::uint8_t>(8 + 3 * (5 - number));  // Stick_P: set 1 the sharpest
    s[16] = static_cast<std::uint8_t>(s[15] * 2);
  }
  const char* name = kNames[number >= 0 && number <= 5 ? number : 0];
  std::memcpy(s.data() + 53, name, std::strlen(name));  // zero-padded, byte 64 stays 0
  return s;
}

// Runs on each entry into the application, so what is cleared here is what a reset loses. The
// frame counters, the debug counter and the last display mode are left alone and go on across
// resets.
void SimApplication::start(std::int64_t atUs) {
  startUs_ = atUs;
  collecting_ = false;
  packet_.clear();
  page_ = 0;
  lastKeys_ = 0;
  motors_ = {};
  auto& ee = board_.eepromMemory();
  // Only the revision byte decides. If it matches, sets changed earlier survive the reset; if not,
  // the five sets are overwritten and set 3 becomes the current one.
  if (ee[0] != kEepromRevision) {
    // Erased or foreign EEPROM: back to the defaults.
    for (int n = 1; n <= kParameterSets; ++n) setParameterSet(n, DefaultSet(n));
    ee[kEepromCurrentSet] = 3;
    ee[2] = ee[3] = 0;
    ee[0] = kEepromRevision;
  }
  // The current-set byte can be out of range even with the right revision, as the EEPROM can also
  // be written from outside this class. 0 or 0xFF becomes 1 here, and the steps in onKeys() then
  // stay within 1 to 5.
  if (currentSet() < 1 || currentSet() > kParameterSets) ee[kEepromCurrentSet] = 1;
}

// Set n starts at 16 + (n - 1) * 65: set 1 takes bytes 16 to 80, set 5 bytes 276 to 340. Any
// number outside 1 to 5 gives the built-in default instead of reading past the sets.
ParameterSet SimApplication::parameterSet(int number) const {
  if (number < 1 || number > kParameterSets) return DefaultSet(0);
  ParameterSet s{};
  const auto& ee = board_.eeprom();
  std::memcpy(s.data(), ee.data() + kEepromSets + (number - 1) * kParameterSetSize, s.size());
  return s;
}

void SimApplication::setParameterSet(int number, const ParameterSet& set) {
  if (number < 1 || number > kParameterSets) return;  // set 0 lives in flash and only reads
  std::memcpy(board_.eepromMemory().data() + kEepromSets + (number - 1) * kParameterSetSize,
              set.data(), set.size());
}

// Read from EEPROM on each call rather than kept in a member, so a change made to the memory
// directly is seen at once.
int SimApplication::currentSet() const { return board_.eeprom()[kEepromCurrentSet]; }

// Stores the number without a range check; the caller has to pass 1 to 5.
void SimApplication::setCurrentSet(int number) {
  board_.eepromMemory()[kEepromCurrentSet] = static_cast<std::uint8_t>(number);
}

// A '#' starts afresh even in the middle of a frame, so a frame that lost its end gives way to the
// next one and is not counted as rejected. Bytes outside a frame are ignored. packet_ holds
// neither the '#' nor the carriage return.
void SimApplication::onByte(std::int64_t atUs, std::uint8_t byte) {
  if (byte == '#') {
    collecting_ = true;
    packet_.clear();
    return;
  }
  if (!collecting_) return;
  if (byte == '\r') {
    collecting_ = false;
    // onPacket() gets a view into packet_, so the buffer may be cleared only after it has
    // returned.
    onPacket(atUs, packet_);
    packet_.clear();
    return;
  }
  if (packet_.size() >= kPacketCapacity) {
    // Too long for the board's buffer: the frame is lost.
    collecting_ = false;
    // With collecting_ off, the rest of the long frame is skipped up to the next '#'. The 201st
    // byte is the one that leads here.
    packet_.clear();
    ++rejected_;
    return;
  }
  packet_.push_back(static_cast<char>(byte));
}

void SimApplication::onPacket(std::int64_t atUs, std::string_view p) {
  // The check comes first because the code below reads p[1] and decodes without testing the length
  // again.
  if (!CheckFrame(p)) {
    ++rejected_;
    return;
  }
  // Counts valid frames, not answered ones: a frame with an unknown command or too few bytes is
  // accepted too.
  ++accepted_;
  // Clears what the previous frame left, so bytes beyond the n decoded ones read as zero and not
  // as old data.
  payload_.fill(0);
  const std::uint32_t n = DecodePayload(p, payload_);
  // 'k' bus polls, 'i' quiet requests and anything unknown go unanswered.
  if (const Request* request = find(p[1]); request && n >= request->arguments)
    request->handler(*this, atUs, p[1], n);
}

// The requests the application answers: command, payload bytes it needs (a shorter frame
// is ignored), handler. Adding a request is one line here.
const SimApplication::Request* SimApplication::find(char command) {
  using A = SimApplication;
  using Payload = std::uint32_t;
  // The handlers are lambdas without captures, which convert to plain function pointers and let
  // the table be constexpr. Being written inside a member function, they may use the private
  // members.
  static constexpr Request kRequests[] = {
      {cmd::ConnectRequest, 0,
       [](A& a, std::int64_t at, char, Payload) { a.answer(at, cmd::ConnectAck, nullptr, 0); }},
      {cmd::VersionRequest, 0,
       [](A& a, std::int64_t at, char, Payload) {
         const auto& o = a.board_.options();
         const std::uint8_t v[3] = {o.versionMajor, o.versionMinor, o.compatibility};
         a.answer(at, cmd::VersionReply, v, 3);
       }},
      {cmd::DebugRequest, 0,
       [](A& a, std::int64_t at, char, Payload n) {
         // Keys are taken only if the third byte is there; a shorter request still gets its
         // record.
         if (n >= 3) a.onKeys(a.payload_[2]);
         a.sendDebugRecord(at);
       }},
      {cmd::DisplayRequest, 0,
       [](A& a, std::int64_t at, char, Payload n) {
         // A request without the full three bytes counts as mode 0, which sends the lines but no
         // channel values.
         const std::uint8_t mode = n >= 3 ? a.payload_[1] : 0;
         if (n >= 3) a.onKeys(a.payload_[2]);
         a.lastMode_ = mode;
         a.sendDisplay(at, mode);
       }},
      {cmd::ParameterRequest, 1,
       [](A& a, std::int64_t at, char, Payload) { a.sendSet(at, a.payload_[0]); }},
      {cmd::WriteParameterSet(1), kParameterSetSize, &A::storeSet},
      {cmd::WriteParameterSet(2), kParameterSetSize, &A::storeSet},
      {cmd::WriteParameterSet(3), kParameterSetSize, &A::storeSet},
      {cmd::WriteParameterSet(4), kParameterSetSize, &A::storeSet},
      {cmd::WriteParameterSet(5), kParameterSetSize, &A::storeSet},
      {cmd::MotorValues, 4,
       [](A& a, std::int64_t, char, Payload) {
         // Nothing is answered. The values show up later in debug channels 12 to 15 and on the
         // motor page, until start() clears them.
         std::memcpy(a.motors_.data(), a.payload_.data(), 4);
       }},
      {cmd::Reset, 0, [](A& a, std::int64_t at, char, Payload) { a.board_.startBootloader(at); }},
  };
  for (const Request& entry : kRequests)
    if (entry.command == command) return &entry;
  return nullptr;
}

// Serves the five write commands and finds the set from the command's distance to the first one,
// so their codes have to be consecutive. It sends no answer; the tool learns the result by reading
// the set back.
void SimApplication::storeSet(SimApplication& a, std::int64_t, char command, std::uint32_t) {
  ParameterSet s{};
  std::memcpy(s.data(), a.payload_.data(), s.size());
  const SimOptions& o = a.board_.options();
  // The fault knobs change the copy before it is stored, so the damage lasts and shows in each
  // later read. A negative setStoreWornByte, or one beyond the set, changes nothing.
  if (o.setStoreDiffers) s[s.size() - 1] ^= 0xFF;
  if (o.setStoreWornByte >= 0 && std::size_t(o.setStoreWornByte) < s.size())
    s[std::size_t(o.setStoreWornByte)] ^= 0xFF;
  a.setParameterSet(command - cmd::WriteParameterSet(1) + 1, s);
}

// A frame is sent whole or not at all: with 1000 bytes pending, 24 more still fit, 25 are dropped.
// The frame is built in the shared tx_ first, because its encoded length is needed for that test.
void SimApplication::answer(std::int64_t atUs, char command, const std::uint8_t* payload,
                            std::uint32_t length) {
  const std::uint32_t n = EncodeFrame(tx_, static_cast<std::uint8_t>(command),
                                      board_.options().address, payload, length);
  if (board_.outputPending() + n > kOutputLimit) return;  // send buffer full: answer lost
  board_.send(atUs, tx_.data(), n);
}

// With 0x02 held and 0x06 arriving, only 0x04 counts as pressed.
void SimApplication::onKeys(std::uint8_t keys) {
  // A key acts once when its bit appears; it stays set over several requests while held.
  const std::uint8_t pressed = keys & static_cast<std::uint8_t>(~lastKeys_);
  // Stored even when nothing was pressed, so that a release is noticed and the same key can act
  // again.
  lastKeys_ = keys;
  // Adding kPages before the modulo keeps the value from going negative: page 0 turns to page 5.
  if (pressed & 0x01) page_ = (page_ + kPages - 1) % kPages;  // left
  if (pressed & 0x02) page_ = (page_ + 1) % kPages;           // right
  // Tested after the page has turned, so a request that carries both right and up can reach the
  // set page and change the set in one go.
  if (page_ == kPages - 1) {                                  // the set page: down/up
    int set = currentSet();
    if (pressed & 0x04) set = set <= 1 ? kParameterSets : set - 1;
    if (pressed & 0x08) set = set >= kParameterSets ? 1 : set + 1;
    // Down and up pressed together cancel out, even across the wrap from 1 to 5 and back; the
    // EEPROM is then left untouched.
    if (set != currentSet()) setCurrentSet(set);
  }
}

void SimApplication::sendDebugRecord(std::int64_t atUs) {
  const double t = seconds(atUs);
  std::int16_t ch[32];
  if (board_.options().benchValues) {
    sensors_.sample(t, motors_, ch);
    // Written after sample(), so these three channels carry the application's own state whatever
    // the sensors put there.
    ch[28] = static_cast<std::int16_t>(currentSet());
    ch[29] = static_cast<std::int16_t>(page_);
    // The mask keeps the counter within a positive 16-bit value: after 32767 it goes on at 0.
    ch[30] = static_cast<std::int16_t>(debugCount_++ & 0x7FFF);
  } else {
    testPattern(t, ch);
  }
  std::uint8_t record[66];
  record[0] = 0;  // run state
  record[1] = 0;  // status
  // Channel i sits at byte 2 + 2 * i, so channel 31 ends at byte 65, the last of the record.
  for (int i = 0; i < 32; ++i) Put16(record + 2 + 2 * i, ch[i]);
  answer(atUs, cmd::DebugRecord, record, sizeof record);
}

// Fills the 32 channels from the time alone, apart from the noise, the motor values and the state
// in 28 to 30. The noise draws on the board's shared generator, so its sequence also depends on
// what else has drawn from it.
void SimApplication::testPattern(double t, std::int16_t* ch) {
  std::uniform_int_distribution<int> noise(-50, 50);
  auto& rng = board_.rng();
  ch[0] = Clamp16(500 * std::sin(2 * kPi * t / 4));                     // Nick angle
  ch[1] = Clamp16(300 * std::cos(2 * kPi * t / 4));                     // Roll angle
  ch[2] = Clamp16(std::fmod(t * 100, 1000));                            // ramp
  ch[3] = Clamp16(noise(rng));                                          // noise
  ch[4] = 1234;                                                         // constant
  ch[5] = -100;                                                         // constant, negative
  // Swings between 200 and -200 with a period of 5 s: 200 at t = 0, -200 at t = 2.5.
  ch[6] = Clamp16(800 * std::fabs(std::fmod(t / 5, 1.0) - 0.5) - 200);  // triangle
  ch[7] = Clamp16(-500 + 100 * std::sin(2 * kPi * t / 10));             // negative sine
  // NOLINTNEXTLINE(bugprone-integer-division): whole counts, as the converter gives them
  ch[8] = Clamp16(512 + noise(rng) / 5);  // gyro at rest
  ch[9] = 0;
  ch[10] = 32767;
  ch[11] = -32768;
  for (int i = 0; i < 4; ++i) ch[12 + i] = motors_[i];  // motor test values
  // NOLINTNEXTLINE(bugprone-integer-division): whole counts, as the converter gives them
  ch[16] = Clamp16(118 + noise(rng) / 25);               // 11.8 V
  // Climbs by 1000 a second from -32768 and starts over after 65.536 s.
  ch[17] = Clamp16(std::fmod(t * 1000, 65536) - 32768);  // fast ramp over the range
  // Each channel is larger and faster than the one before: 18 swings by 100 with a period of 3.5
  // s, 27 by 1000 with 7/11 s.
  for (int i = 18; i < 28; ++i)
    ch[i] = Clamp16((i - 17) * 100 * std::sin(2 * kPi * t * (i - 16) / 7));
  ch[28] = static_cast<std::int16_t>(currentSet());
  ch[29] = static_cast<std::int16_t>(page_);
  ch[30] = static_cast<std::int16_t>(debugCount_++ & 0x7FFF);
  ch[31] = -1;
}

void SimApplication::sendDisplay(std::int64_t atUs, std::uint8_t mode) {
  // Rendered once for the four frames, so the lines belong to the same moment. Each line is a
  // frame of its own and can be lost alone when the send buffer is full.
  const auto lines = renderPage(atUs);
  for (int i = 0; i < 4; ++i)
    answer(atUs, cmd::DisplayLine(i), reinterpret_cast<const std::uint8_t*>(lines[i].data()),
           kLineLength);
  if (mode == 255) sendChannels(atUs);
}

void SimApplication::sendChannels(std::int64_t atUs) {
  const double t = seconds(atUs);
  std::uniform_int_distribution<int> jitter(-2, 2);
  std::array<double, 8> v = SimSensors::Sticks(t);
  // The yaw stick of the test pattern rests, with a little jitter.
  if (!board_.options().benchValues) v[3] = double(jitter(board_.rng()));
  // Two leading bytes stay zero, then eight 16-bit values follow: 2 + 8 * 2 = 18.
  std::uint8_t payload[18] = {};
  for (int i = 0; i < 8; ++i) {
    // Limited to the range of a signed byte although each value travels in 16 bits.
    double x = v[i];
    if (x > 127) x = 127;
    if (x < -128) x = -128;
    Put16(payload + 2 + 2 * i, Clamp16(x));
  }
  answer(atUs, cmd::ChannelValues, payload, sizeof payload);
}

// 255 asks for the current set and 0 for the built-in default. The reply letter carries the
// number: set 0 answers as 'K', set 3 as 'N', set 5 as 'P'.
void SimApplication::sendSet(std::int64_t atUs, std::uint8_t request) {
  int number = request;
  if (request == 255) number = currentSet();
  if (number < 0 || number > kParameterSets) return;  // no such set: no answer
  const ParameterSet s = parameterSet(number);
  answer(atUs, static_cast<char>('K' + number), s.data(), s.size());
}

// Changes no state, so displayLines() can call it at any time without disturbing what the tool
// gets.
std::array<std::string, 4> SimApplication::renderPage(std::int64_t atUs) const {
  const double t = seconds(atUs);
  const auto& o = board_.options();
  const int secs = static_cast<int>(t);
  switch (page_) {
    case 0:
      // The running time wraps after 100 minutes: 125 s reads 02:05, 6000 s reads 00:00 again.
      return {Linef("Steuer-Kern V%d.%02d", o.versionMajor, o.versionMinor),
              Linef("Setting: %d", currentSet()),
              Linef("Laufzeit: %02d:%02d", (secs / 60) % 100, secs % 60),
              Line("Seite 1/6     <  > ")};
    case 1:
      if (o.benchValues)
        return {Line("Lage"), Linef("Nick: %6d", int(sensors_.nick())),
                Linef("Roll: %6d", int(sensors_.roll())), Line("Seite 2/6")};
      // Same formulas as debug channels 0 and 1 of the test pattern, so both views agree; only
      // here the fraction is cut, not rounded.
      return {Line("Lage"), Linef("Nick: %6d", int(500 * std::sin(2 * kPi * t / 4))),
              Linef("Roll: %6d", int(300 * std::cos(2 * kPi * t / 4))), Line("Seite 2/6")};
    case 2:
      // The special characters go in through %c because a hex escape inside the text would swallow
      // a following hex digit, such as the C after the degree sign.
      return {Linef("Temperatur: 23%cC", kDegree), Linef("H%che: %4d m", kOe, 120 + secs % 30),
              Linef("Kompass: %3d%c", (secs * 7) % 360, kDegree), Line("Seite 3/6")};
    case 3:
      return {Linef("Empf%cnger: %3d%%", kAe, 97), Linef("Gas: %4d", int(t * 10) % 200),
              Linef("Gier: %4d", 0), Line("Seite 4/6")};
    case 4:
      return {Line("Motoren"), Linef("V:%3d H:%3d", motors_[0], motors_[1]),
              Linef("L:%3d R:%3d", motors_[2], motors_[3]), Linef("Gr%c%ce, Seite 5/6", kUe, kSz)};
    // Reached with page 5, as the modulo in onKeys() keeps page_ within 0 to 5.
    default: {
      const ParameterSet s = parameterSet(currentSet());
      // One byte longer than what is copied, so the name ends in a zero even if a stored set fills
      // its whole name field.
      char name[12] = {};
      std::memcpy(name, s.data() + 53, 11);
      return {Line("Parametersatz"), Linef("Aktiv: %d", currentSet()), Line(name),
              Line("Seite 6/6  +/-")};
    }
  }
}

}  // namespace fk::sim
