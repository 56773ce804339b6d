#pragma once
// The terminal and the progress display of the headless commands: the program's texts go to
// standard output (coloured only on a terminal), progress to standard error (only on a
// terminal), as a short mark behind the current line that is taken away before more text.
// Into a file or a pipe the terminal's line breaks ("\n\r", "\r\n") become plain "\n".
#include <QString>
#include <cstdio>

#include "bootloader/BootloaderHost.h"
#include "core/TerminalSink.h"

namespace fk::cli {

class ConsoleTerminal : public TerminalSink, public BootloaderHost {
 public:
  ConsoleTerminal(std::FILE* out, std::FILE* err, bool colors, bool showProgress);
  // Colours and progress as the two streams allow: only where they reach a terminal.
  static ConsoleTerminal ForStandardStreams();

  // Text from the board is not printed: scripts get only the program's own texts.
  void feedReceived(const char*, std::size_t) override {}
  void writeText(const QString& text) override;
  void setColor(TermColor color) override;
  // The person's terminal is not wiped.
  void clear() override {}

  void setOperationButtonsEnabled(bool) override {}
  void progress(BootPhase phase, std::uint32_t done, std::uint32_t total) override;

  // A line of its own on standard error (boxes, the final result).
  void printError(const QString& text);
  // Ends the program's text with a line break so the shell prompt starts on its own line.
  void finish();

 private:
  void takeAwayProgress();
  // text with the line breaks its stream takes; state carries a break cut between texts.
  static QByteArray LineEndsFor(const QString& text, bool plain, char& state);

  std::FILE* out_;
  std::FILE* err_;
  bool colors_;
  bool showProgress_;
  TermColor color_ = TermColor::White;
  int markLength_ = 0;
  int lastPercent_ = -1;
  BootPhase lastPhase_ = BootPhase::Idle;
  bool lineOpen_ = false;
  bool plainOut_;  // not a terminal: plain line ends
  bool plainErr_;
  // Where a break stands at the end of the text written so far: 0 none, '\n' or '\r' a lone
  // one, 'p' a whole pair.
  char outBreak_ = 0;
  char errBreak_ = 0;
};

// True when the stream is a terminal (not a file or a pipe).
bool IsTerminal(std::FILE* stream);

}  // namespace fk::cli
