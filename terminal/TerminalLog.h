#pragma once
// The terminal's log file: the text the terminal is given, as a person reads it. Control
// sequences are left out, each line starts with the local time its first character came
// in, lines end with LF. The lines a batch completes go to the file in one unbuffered write,
// so what was shown before a crash or a pulled cable is in the file, and the file always ends
// with a whole line (a line still open is written once it ends, or when the log stops).
#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <functional>

namespace fk {

class TerminalLog {
 public:
  using WallClock = std::function<QDateTime()>;

  // clock gives the local time for the stamps; empty means the system's.
  explicit TerminalLog(WallClock clock = {});
  ~TerminalLog();
  TerminalLog(const TerminalLog&) = delete;
  TerminalLog& operator=(const TerminalLog&) = delete;

  // Appends to the file, creating it where it is missing.
  bool open(const QString& path, QString* error);
  // Ends an unfinished line and closes the file; false when that last write failed.
  bool close();
  bool isOpen() const { return file_.isOpen(); }
  QString path() const { return path_; }

  // UTF-8 text with the terminal's control sequences, in batches cut anywhere. False once a
  // write has failed: the file is closed then and error() says why.
  bool append(const char* data, qsizetype count);
  QString error() const { return error_; }

 private:
  enum class State { Text, Escape, EscapeIntermediate, Csi, String, StringEscape };

  void take(char c);
  void control(char c);
  void character(char c);
  void lineBreak(char c);
  void stamp();
  // Writes the first count bytes of out_.
  bool flushOut(qsizetype count);
  // A line longer than this is written without waiting for its end.
  static constexpr qsizetype kMaxOpenLine = 64 * 1024;

  WallClock clock_;
  QFile file_;
  QString path_;
  QByteArray out_;
  QString error_;
  State state_ = State::Text;
  bool lineOpen_ = false;
  // A CR went back to the line's start: text after it, without an LF, is a new line in the
  // log (the screen writes it over the old one).
  bool returned_ = false;
  // One reading of the clock per batch: its lines came in at the same moment.
  QByteArray batchStamp_;
  bool stampRead_ = false;
};

}  // namespace fk
