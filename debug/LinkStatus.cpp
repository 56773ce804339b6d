/*
 * Works out the link's condition on demand instead of tracking it. Events leave clock times, a
 * ring of record times and the firmware version behind; state() and text() compare these with the
 * present time and the caller's Inputs, so no timer has to expire anything. A time of -1 means the
 * event has not happened.
 */
#include "LinkStatus.h"

#include <algorithm>
#include <cmath>

namespace fk {

// Record times stay, so the rate can outlast a restart by up to a second.
void LinkStatus::restartAttempt() {
  attemptUs_ = clock_.nowUs();
  lastAnswerUs_ = -1;
}

void LinkStatus::answer() { lastAnswerUs_ = clock_.nowUs(); }

void LinkStatus::record() {
  const std::int64_t now = clock_.nowUs();
  lastAnswerUs_ = lastRecordUs_ = now;
  recordTimes_[recordCount_ % recordTimes_.size()] = now;
  ++recordCount_;
}

void LinkStatus::setVersion(unsigned major, unsigned minor, bool compatible) {
  versionKnown_ = true;
  versionCompatible_ = compatible;
  major_ = major;
  minor_ = minor;
}

// The order of the checks is their priority: a closed port hides everything else, and a halt or
// motor test wins even while answers still arrive.
LinkStatus::State LinkStatus::state(const Inputs& in) const {
  if (!in.portOpen) return State::Disconnected;
  if (in.halted) return State::Halted;
  if (in.motorTest) return State::Paused;
  if (fresh(lastAnswerUs_)) return in.boardConnected ? State::Connected : State::Connecting;
  // Nothing heard yet: give a fresh attempt its moment before calling the board silent.
  const bool heard = lastAnswerUs_ >= 0;
  if (!heard && attemptUs_ >= 0 && clock_.nowUs() - attemptUs_ < kConnectingUs)
    return State::Connecting;
  return State::NoAnswer;
}

int LinkStatus::recordsPerSecond() const {
  if (!fresh(lastRecordUs_)) return 0;
  // From the spacing of the records of the last two seconds: a count of the last second
  // alone wavers by one with the phase of the moment it is read.
  const std::int64_t now = clock_.nowUs();
  // Until the ring has filled, the slots from recordCount_ on hold zeros that are not record
  // times.
  const std::size_t kept = std::min(recordCount_, recordTimes_.size());
  int n = 0;
  std::int64_t oldest = lastRecordUs_;
  for (std::size_t i = 0; i < kept; ++i) {
    const std::int64_t t = recordTimes_[i];
    if (now - t >= kRateWindowUs) continue;
    ++n;
    oldest = std::min(oldest, t);
  }
  // A single record, or several at one instant, leaves no spacing to divide by.
  if (n < 2 || lastRecordUs_ == oldest) return n;
  // n records enclose n - 1 gaps: 20 records 100 ms apart cover 1.9 s, and 19 / 1.9 gives 10.
  return int(std::llround(double(n - 1) * 1e6 / double(lastRecordUs_ - oldest)));
}

bool LinkStatus::valuesStale() const { return !fresh(lastRecordUs_); }

QString LinkStatus::StateText(State s) {
  switch (s) {
    case State::Disconnected: return tr("getrennt");
    case State::Connecting: return tr("verbinde...");
    case State::Connected: return tr("verbunden");
    case State::NoAnswer: return tr("keine Antwort");
    case State::Halted: return tr("angehalten");
    case State::Paused: return tr("Werte pausiert (Motortest)");
  }
  return {};
}

QString LinkStatus::text(const Inputs& in) const {
  const State s = state(in);
  const QString port = in.portName.isEmpty() ? tr("(keine Schnittstelle)") : in.portName;
  QString line = port + QStringLiteral(": ") + StateText(s);
  if (s != State::Disconnected && s != State::Paused && s != State::Halted)
    line += tr(" · %1 Datensätze/s").arg(recordsPerSecond());
  if (versionKnown_) {
    // The minor number is padded to two digits: 2 and 5 read V2.05.
    line += tr(" · Steuer-Kern V%1.%2").arg(major_).arg(minor_, 2, 10, QLatin1Char('0'));
    if (!versionCompatible_) line += tr(" nicht kompatibel");
  }
  return line;
}

}  // namespace fk
