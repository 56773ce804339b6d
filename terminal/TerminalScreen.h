#pragma once
// The terminal's screen without any widget: an 80 x 25 libvterm screen fed with the board's
// bytes and the program's texts, and the lines that scrolled off its top.
//
// Text waits in a bounded queue and goes to libvterm in small slices, a few at a time, so a
// sender far faster than the board's line can neither stall the event loop nor grow the
// queue without end: when the queue is full the oldest text is dropped and a mark on the
// screen says how much.
#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include <vterm.h>

#include "core/TerminalSink.h"
#include "terminal/TerminalLog.h"
#include "terminal/VtInputFilter.h"

namespace fk {

class TerminalScreen : public QObject, public fk::TerminalSink {
  Q_OBJECT
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;
  static constexpr std::size_t kScrollbackLines = 2000;
  // libvterm gets at most this much per call.
  static constexpr qsizetype kSliceBytes = 4096;
  // One drain feeds at most this much, then lets other events run.
  static constexpr qsizetype kDrainBytes = 16 * kSliceBytes;
  // What may wait: more than the board's line brings in half a minute, and about what
  // the screen and its scroll-back hold.
  static constexpr qsizetype kMaxPending = 256 * 1024;
  static constexpr int kDrainIntervalMs = 100;

  explicit TerminalScreen(QObject* parent = nullptr);
  ~TerminalScreen() override;
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

  // fk::TerminalSink
  void feedReceived(const char* data, std::size_t count) override;
  void writeText(const QString& text) override;
  void setColor(fk::TermColor color) override;
  void clear() override;

  // Feeds everything that waits, slice by slice (for readers that need the screen now).
  void drainAll();
  qsizetype pendingBytes() const { return pending_.size() - pendingPos_; }
  // Bytes dropped because the screen could not keep up, since the start.
  std::uint64_t droppedBytes() const { return droppedTotal_; }

  // Lines are counted from the oldest scroll-back line; the live screen follows them.
  int totalLines() const { return int(scrollback_.size()) + kRows; }
  std::size_t scrollbackCount() const { return scrollback_.size(); }
  VTermScreenCell cellAt(int line, int col) const;
  QString lineText(int line) const { return lineText(line, 0, kColumns); }
  // The characters of cells fromCol up to toCol (not included), without trailing blanks.
  QString lineText(int line, int fromCol, int toCol) const;
  // The scroll-back and the screen, one line each, up to the last line that holds text.
  QString allText() const;
  // 0xRRGGBB
  std::uint32_t rgb(VTermColor color) const;
  VTermPos cursor() const { return cursor_; }
  bool cursorVisible() const { return cursorVisible_; }

  // A log file that receives every text the screen is given, as it comes in. It is
  // independent of the port: it runs until stopLog() or until a write fails, which stops it
  // and says so in the terminal once (logFailed follows).
  bool startLog(const QString& path, QString* error);
  void stopLog();
  bool logging() const { return log_ != nullptr; }
  QString logPath() const { return log_ ? log_->path() : QString(); }
  // Local time for the log's stamps; tests set their own.
  void setLogClock(TerminalLog::WallClock clock) { logClock_ = std::move(clock); }

 signals:
  // Cells changed or the cursor moved.
  void damaged();
  // count lines went into the scroll-back; dropped of the oldest left it.
  void scrolled(int count, int dropped);
  void bell();
  // A log write failed; the log has stopped.
  void logFailed(const QString& path, const QString& reason);

 private:
  using Line = std::vector<VTermScreenCell>;

  static int onDamage(VTermRect rect, void* user);
  static int onMoveCursor(VTermPos pos, VTermPos oldpos, int visible, void* user);
  static int onSetTermProp(VTermProp prop, VTermValue* val, void* user);
  static int onBell(void* user);
  static int onPushLine(int cols, const VTermScreenCell* cells, void* user);

  void write(const QByteArray& utf8);
  void dropOldest();
  void drain();
  void feedSlices(qsizetype budget);
  void input(const char* data, qsizetype count);
  void logBroke();

  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  std::deque<Line> scrollback_;
  VTermPos cursor_{0, 0};
  bool cursorVisible_ = true;
  VtInputFilter inputFilter_;
  QByteArray pending_;
  qsizetype pendingPos_ = 0;
  std::uint64_t droppedUnmarked_ = 0;
  std::uint64_t droppedTotal_ = 0;
  QTimer drainTimer_;
  QElapsedTimer sinceDrain_;
  bool damaged_ = false;
  int pushed_ = 0;
  int poppedOff_ = 0;
  std::unique_ptr<TerminalLog> log_;
  TerminalLog::WallClock logClock_;
};

}  // namespace fk
