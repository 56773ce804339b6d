#pragma once
// The debug window's status line: which port, whether the board answers, how many records
// a second arrive and which firmware the board runs. Kept apart from the tick so the Part
// of the schedule stays as it is; everything here is read from the clock.
#include <QCoreApplication>
#include <QString>
#include <array>
#include <cstdint>

#include "core/Clock.h"

namespace fk {

class LinkStatus {
  Q_DECLARE_TR_FUNCTIONS(LinkStatus)

 public:
  enum class State { Disconnected, Connecting, Connected, NoAnswer, Halted, Paused };
  // An answer older than this no longer counts as the board answering; values older than
  // this are shown greyed.
  static constexpr std::int64_t kFreshUs = 1000 * 1000;
  // How long a fresh attempt shows "verbinde..." before it says "keine Antwort".
  static constexpr std::int64_t kConnectingUs = 2000 * 1000;
  static constexpr std::int64_t kRateWindowUs = 2000 * 1000;

  explicit LinkStatus(Clock& clock) : clock_(clock) {}

  // Show, address change, port opened: a new attempt, no answer yet.
  void restartAttempt();
  // Forgets the version (a new show may meet another board).
  void forgetVersion() { versionKnown_ = false; }
  // Any frame the board sent.
  void answer();
  // A debug record ("D").
  void record();
  void setVersion(unsigned major, unsigned minor, bool compatible);

  struct Inputs {
    QString portName;
    bool portOpen = false;
    bool boardConnected = false;
    bool motorTest = false;
    bool halted = false;
  };
  State state(const Inputs& in) const;
  // Records a second, while they arrive; 0 once the last is older than a second.
  int recordsPerSecond() const;
  // The last record is older than a second, or none came yet.
  bool valuesStale() const;
  QString text(const Inputs& in) const;
  static QString StateText(State s);

 private:
  bool fresh(std::int64_t atUs) const { return atUs >= 0 && clock_.nowUs() - atUs <= kFreshUs; }

  Clock& clock_;
  std::int64_t attemptUs_ = -1;
  std::int64_t lastAnswerUs_ = -1;
  std::int64_t lastRecordUs_ = -1;
  // Times of the latest records, oldest overwritten: enough for a record every 4 ms.
  std::array<std::int64_t, 256> recordTimes_{};
  std::size_t recordCount_ = 0;
  bool versionKnown_ = false;
  bool versionCompatible_ = true;
  unsigned major_ = 0;
  unsigned minor_ = 0;
};

}  // namespace fk
