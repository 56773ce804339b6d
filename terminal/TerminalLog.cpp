#include "TerminalLog.h"

#include "core/UserFile.h"
#include "terminal/SessionFile.h"

#include <cstdint>
#include <cstdio>

namespace fk {

namespace {

constexpr char kEsc = 0x1B;
constexpr char kCan = 0x18;
constexpr char kSub = 0x1A;
constexpr char kBel = 0x07;

bool isFinal(char c) { return c >= 0x30 && c <= 0x7E; }

// Local time without asking for the time zone with every batch (the C library looks at the
// zone file each time): its offset is looked up once a second.
QDateTime systemNow() {
  static qint64 offsetUntil = 0;
  static qint64 offsetMs = 0;
  const qint64 ms = QDateTime::currentMSecsSinceEpoch();
  if (ms >= offsetUntil) {
    offsetMs = qint64(QDateTime::fromMSecsSinceEpoch(ms).offsetFromUtc()) * 1000;
    offsetUntil = ms + 1000;
  }
  return QDateTime::fromMSecsSinceEpoch(ms + offsetMs, Qt::UTC);
}

}  // namespace

TerminalLog::TerminalLog(WallClock clock) : clock_(std::move(clock)) {
  if (!clock_) clock_ = systemNow;
}

TerminalLog::~TerminalLog() { close(); }

bool TerminalLog::open(const QString& path, QString* error) {
  // Unbuffered: one write per batch, and one the disk takes only in part is seen. Only a
  // text file is appended to; a FIFO or device is refused without waiting.
  path_ = path;
  fk::FileError problem;
  bool whole = true;
  if (fk::userfile::OpenForAppend(file_, path, fk::TextFileKind(), &problem, &whole)) {
    // A log whose last line a crash cut off: this session starts on a line of its own.
    if (!whole) out_.append('\n');
    return true;
  }
  if (error) *error = problem.reason;
  return false;
}

bool TerminalLog::close() {
  if (!file_.isOpen()) return error_.isEmpty();
  if (lineOpen_) {
    out_.append('\n');
    lineOpen_ = false;
  }
  if (!flushOut(out_.size())) return false;
  file_.close();
  return true;
}

bool TerminalLog::append(const char* data, qsizetype count) {
  if (!file_.isOpen()) return false;
  stampRead_ = false;
  out_.reserve(count + 64);
  qsizetype i = 0;
  while (i < count) {
    // Plain text goes over as a run; only control codes and sequences go byte by byte.
    if (state_ == State::Text && lineOpen_ && !returned_) {
      qsizetype end = i;
      while (end < count && std::uint8_t(data[end]) >= 0x20 && data[end] != 0x7F) ++end;
      out_.append(data + i, end - i);
      if (end == count) break;
      i = end;
    }
    take(data[i++]);
  }
  // A line without its end waits for it, unless it grows beyond any line a person reads.
  const qsizetype whole = out_.lastIndexOf('\n') + 1;
  return flushOut(out_.size() - whole > kMaxOpenLine ? out_.size() : whole);
}

bool TerminalLog::flushOut(qsizetype count) {
  if (count == 0) return true;
  const bool written = file_.write(out_.constData(), count) == count;
  out_.remove(0, count);  // keeps its room for the next batch
  if (written) return true;
  error_ = file_.errorString();
  file_.close();
  return false;
}

void TerminalLog::take(char c) {
  switch (state_) {
    case State::Text:
      if (c == kEsc) state_ = State::Escape;
      else if (std::uint8_t(c) < 0x20 || c == 0x7F) control(c);
      else character(c);
      return;
    case State::Escape:
      if (c == '[') state_ = State::Csi;
      else if (c == ']' || c == 'P' || c == 'X' || c == '^' || c == '_') state_ = State::String;
      else if (c >= 0x20 && c <= 0x2F) state_ = State::EscapeIntermediate;
      else if (c == kEsc) state_ = State::Escape;
      else if (std::uint8_t(c) < 0x20) control(c);
      else state_ = State::Text;  // a final byte, or something no sequence knows
      return;
    case State::EscapeIntermediate:
    case State::Csi:
      if (c == kEsc) state_ = State::Escape;
      // NOLINTNEXTLINE(bugprone-branch-clone): the order of the tests decides, not the result
      else if (c == kCan || c == kSub) state_ = State::Text;
      else if (std::uint8_t(c) < 0x20) control(c);  // acts in the middle of a sequence
      else if (state_ == State::Csi ? (c >= 0x40 && c <= 0x7E) : isFinal(c)) state_ = State::Text;
      return;
    case State::String:
      if (c == kBel || c == kCan || c == kSub) state_ = State::Text;
      else if (c == kEsc) state_ = State::StringEscape;
      return;
    case State::StringEscape:
      state_ = State::Text;
      if (c != '\\') {
        state_ = State::Escape;
        take(c);
      }
      return;
  }
}

void TerminalLog::control(char c) {
  if (c == '\r' || c == '\n') lineBreak(c);
  else if (c == '\t') character(c);
  // Bell, backspace and the other codes show nothing of their own.
}

void TerminalLog::character(char c) {
  if (returned_ && lineOpen_) lineBreak('\n');
  returned_ = false;
  if (!lineOpen_) {
    stamp();
    lineOpen_ = true;
  }
  out_.append(c);
}

// LF ends a line; CR only goes back to its start. So the program's "\n\r" and the board's
// "\r\n" are one line end each.
void TerminalLog::lineBreak(char c) {
  if (c == '\r') {
    returned_ = true;
    return;
  }
  if (!lineOpen_) stamp();
  out_.append('\n');
  lineOpen_ = false;
  returned_ = false;
}

void TerminalLog::stamp() {
  if (!stampRead_) {
    stampRead_ = true;
    const QDateTime now = clock_();
    const QDate d = now.date();
    const QTime t = now.time();
    char text[40];
    const int n = std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d ", d.year(),
                                d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec());
    batchStamp_ = QByteArray(text, n);
  }
  out_.append(batchStamp_);
}

}  // namespace fk
