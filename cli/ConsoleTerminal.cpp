/*
 * Writes the program's text to one stream and a progress mark to the other, which often share one
 * screen. Text, colour changes and errors therefore first take the mark away, by the length kept
 * in markLength_. lineOpen_ remembers whether out_ stands behind unfinished text, so that an error
 * or the shell prompt can start on a new line. finish has to come last, as it restores the colour
 * and closes that line.
 */
#include "ConsoleTerminal.h"

#include <QByteArray>

#include "cli/CliTexts.h"

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace fk::cli {

bool IsTerminal(std::FILE* stream) {
#ifdef Q_OS_WIN
  return _isatty(_fileno(stream)) != 0;
#else
  return isatty(fileno(stream)) != 0;
#endif
}

ConsoleTerminal::ConsoleTerminal(std::FILE* out, std::FILE* err, bool colors, bool showProgress)
    : out_(out),
      err_(err),
      colors_(colors),
      showProgress_(showProgress),
      plainOut_(!IsTerminal(out)),
      plainErr_(!IsTerminal(err)) {}

// In "a\r\nb" the '\r' writes the break and the '\n' only completes the pair, giving "a\nb".
// Because state outlives the call, a pair split over two texts still makes one break.
QByteArray ConsoleTerminal::LineEndsFor(const QString& text, bool plain, char& state) {
  if (!plain) return text.toUtf8();
  // As a terminal moves: "\n\r" and "\r\n" are one break; a '\r' at the start of a line
  // moves nothing; a lone '\r' after text is a break too, so that no text is overwritten.
  QString lines;
  lines.reserve(text.size());
  for (const QChar c : text) {
    if (c == u'\n') {
      if (state == '\r') {
        state = 'p';
        continue;
      }
      lines += u'\n';
      state = '\n';
    } else if (c == u'\r') {
      if (state == '\n') state = 'p';
      if (state != 0) continue;
      lines += u'\n';
      state = '\r';
    } else {
      lines += c;
      state = 0;
    }
  }
  return lines.toUtf8();
}

ConsoleTerminal ConsoleTerminal::ForStandardStreams() {
  return ConsoleTerminal(stdout, stderr, IsTerminal(stdout), IsTerminal(stderr));
}

void ConsoleTerminal::writeText(const QString& text) {
  if (text.isEmpty()) return;
  takeAwayProgress();
  const QByteArray bytes = LineEndsFor(text, plainOut_, outBreak_);
  std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), out_);
  std::fflush(out_);
  const QChar last = text.back();
  lineOpen_ = last != QLatin1Char('\n') && last != QLatin1Char('\r');
}

void ConsoleTerminal::setColor(TermColor color) {
  // color_ holds what the stream was last told, so repeated calls send no escape codes.
  if (!colors_ || color == color_) return;
  takeAwayProgress();
  color_ = color;
  const char* code = "\x1b[0m";
  switch (color) {
    case TermColor::Green: code = "\x1b[92m"; break;
    case TermColor::Yellow: code = "\x1b[93m"; break;
    case TermColor::LightRed: code = "\x1b[91m"; break;
    case TermColor::White: break;
  }
  std::fputs(code, out_);
  std::fflush(out_);
}

void ConsoleTerminal::progress(BootPhase phase, std::uint32_t done, std::uint32_t total) {
  if (!showProgress_) return;
  if (phase == BootPhase::Idle || total == 0) {
    takeAwayProgress();
    lastPhase_ = BootPhase::Idle;
    return;
  }
  // Multiplies in 64 bits, since done * 100 can exceed 32. 3000 of 4096 gives 73.
  const int percent = int(std::uint64_t{done} * 100 / total);
  // Redraws only when the shown text would change.
  if (phase == lastPhase_ && percent == lastPercent_) return;
  lastPhase_ = phase;
  lastPercent_ = percent;
  const QString what = phase == BootPhase::Erase   ? CliTexts::tr("Löschen")
                       : phase == BootPhase::Write ? CliTexts::tr("Schreiben")
                                                   : CliTexts::tr("Vergleichen");
  takeAwayProgress();
  const QByteArray mark = QStringLiteral(" [%1 %2 %]").arg(what).arg(percent).toUtf8();
  std::fwrite(mark.constData(), 1, std::size_t(mark.size()), err_);
  std::fflush(err_);
  // Counts characters, not UTF-8 bytes: the cursor moves by columns, and "ö" is two bytes but one
  // column.
  markLength_ = int(QString::fromUtf8(mark).size());
}

void ConsoleTerminal::takeAwayProgress() {
  // Needed because terminals take a move by 0 as a move by 1.
  if (markLength_ == 0) return;
  // Back over the mark and clear to the end of the line.
  std::fprintf(err_, "\x1b[%dD\x1b[K", markLength_);
  std::fflush(err_);
  markLength_ = 0;
}

void ConsoleTerminal::printError(const QString& text) {
  takeAwayProgress();
  // Only when both streams reach a terminal could the error land behind the open text.
  if (lineOpen_ && IsTerminal(out_) && IsTerminal(err_)) {
    std::fputs("\n", out_);
    std::fflush(out_);
    lineOpen_ = false;
    outBreak_ = '\n';
  }
  const QByteArray bytes = LineEndsFor(text + QLatin1Char('\n'), plainErr_, errBreak_);
  std::fputs(bytes.constData(), err_);
  std::fflush(err_);
}

void ConsoleTerminal::finish() {
  takeAwayProgress();
  setColor(TermColor::White);
  if (lineOpen_) {
    std::fputs("\n", out_);
    outBreak_ = '\n';
  }
  std::fflush(out_);
  lineOpen_ = false;
}

}  // namespace fk::cli
