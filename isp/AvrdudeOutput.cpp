/*
 * Cuts a byte stream into text spans marked as error or not. take() appends each piece to line_,
 * the whole current line, and pending_, the part not handed out yet; a line feed sends pending_
 * off through emitLineEnd. The verdict rests on line_, so the end of a line is judged with its
 * beginning even when flush() or a progress bar has already handed out part of it.
 */
#include "isp/AvrdudeOutput.h"

#include <QRegularExpression>

namespace fk {

namespace {

bool Indented(QStringView line) {
  // A blank line is not indented, so it ends the continuation of an error.
  return !line.isEmpty() && (line.front() == u' ' || line.front() == u'\t') &&
         !line.trimmed().isEmpty();
}

}  // namespace

bool AvrdudeOutput::ReportsError(QStringView line) {
  // Collected from avrdude 7.1's messages (port, programmer, signature, file, verification)
  // and the wording of older versions still found beside Windows installs.
  static const QRegularExpression words(
      QStringLiteral(R"(\berror|\bcan'?t\b|\bcannot\b|\bunable to\b|\bfail(s|ed|ure)?\b|)"
                     R"(mismatch|not respond|did not respond|expected signature|\bnot found\b|)"
                     R"(\binvalid\b|\btime ?out\b|timed out)"),
      QRegularExpression::CaseInsensitiveOption);
  return words.match(line.toString()).hasMatch();
}

bool AvrdudeOutput::IsProgressBar(QStringView line) {
  static const QRegularExpression bar(QStringLiteral(R"(^\s*(Reading|Writing|Erasing)\s*\|)"));
  return bar.match(line.toString()).hasMatch();
}

void AvrdudeOutput::emitPart(std::vector<Span>& out, const QString& text, bool error) {
  if (text.isEmpty()) return;
  // Neighbouring parts with the same mark are joined into one span.
  if (!out.empty() && out.back().error == error) out.back().text += text;
  else out.push_back({text, error});
  atLineStart_ = text.endsWith(u'\n');
}

void AvrdudeOutput::emitLineEnd(std::vector<Span>& out, QString tail) {
  QStringView line = line_;
  if (line.endsWith(u'\r')) line.chop(1);
  if (tail.endsWith(u'\r')) tail.chop(1);
  // avrdude continues an error on indented lines ("double check chip ...").
  const bool error = ReportsError(line) || (lastWasError_ && Indented(line));
  emitPart(out, tail + u'\n', error);
  lastWasError_ = error;
  line_.clear();
  pending_.clear();
}

std::vector<AvrdudeOutput::Span> AvrdudeOutput::take(const QByteArray& piece) {
  // The decoder keeps an incomplete character from one piece to the next.
  const QString text = decoder_(piece);
  std::vector<Span> out;
  qsizetype from = 0;
  for (;;) {
    const qsizetype end = text.indexOf(u'\n', from);
    const QStringView part = QStringView(text).mid(from, end < 0 ? -1 : end - from);
    line_ += part;
    pending_ += part;
    if (end < 0) break;
    emitLineEnd(out, pending_);
    from = end + 1;
  }
  // A progress bar grows for seconds without a line end.
  if (!pending_.isEmpty() && IsProgressBar(line_)) {
    emitPart(out, pending_, false);
    pending_.clear();
  }
  return out;
}

std::vector<AvrdudeOutput::Span> AvrdudeOutput::flush() {
  std::vector<Span> out;
  if (pending_.isEmpty()) return out;
  emitPart(out, pending_, ReportsError(line_) || (lastWasError_ && Indented(line_)));
  // line_ stays: the rest of the line may still come and is judged together with it.
  pending_.clear();
  return out;
}

}  // namespace fk
