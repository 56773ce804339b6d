/*
 * A single pass over the characters, steered by two states: which quote is open, and whether a
 * word has begun. For example, -C "a b" gives the two words -C and a b.
 */
#include "isp/ShellWords.h"

namespace fk {

namespace {

bool IsBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

}  // namespace

QStringList SplitShellWords(const QString& line) {
  QStringList words;
  QString word;
  // Kept apart from word being empty: an opening quote alone begins a word, which is how ""
  // survives.
  bool inWord = false;
  enum class Quote { None, Single, Double } quote = Quote::None;
  for (qsizetype i = 0; i < line.size(); ++i) {
    const QChar c = line[i];
    // Null at the end of the line, so a final backslash matches no escape and is kept.
    const QChar next = i + 1 < line.size() ? line[i + 1] : QChar();
    switch (quote) {
      case Quote::Single:
        if (c == u'\'') quote = Quote::None;
        else word += c;
        continue;
      case Quote::Double:
        if (c == u'"') quote = Quote::None;
        else if (c == u'\\' && (next == u'"' || next == u'\\')) word += line[++i];
        else word += c;
        continue;
      case Quote::None: break;
    }
    if (IsBlank(c)) {
      if (inWord) words << word;
      word.clear();
      inWord = false;
      continue;
    }
    inWord = true;
    if (c == u'\'') quote = Quote::Single;
    else if (c == u'"') quote = Quote::Double;
    else if (c == u'\\' && (IsBlank(next) || next == u'\'' || next == u'"' || next == u'\\'))
      word += line[++i];
    else word += c;
  }
  if (inWord) words << word;
  return words;
}

}  // namespace fk
