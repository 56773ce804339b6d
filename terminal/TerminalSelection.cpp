/*
 * Keeps a selection as two cell borders, the fixed end and the moving one, in whichever order the
 * mouse made them. Readers go through first() and last(), which sort by line and then column, so
 * dragging backwards works too. No text is stored: text() asks columns() for each line's range and
 * reads the screen's cells at that moment.
 */
#include "TerminalSelection.h"

#include <algorithm>

#include "terminal/TerminalScreen.h"

namespace fk {

namespace {

constexpr std::uint32_t kRightHalf = 0xFFFFFFFFu;

// Letters, digits and what numbers, names and paths are made of: a double click on
// "12.5" or "/dev/ttyUSB0" takes it whole.
bool isWordChar(const VTermScreenCell& cell) {
  const std::uint32_t c = cell.chars[0];
  if (c == 0 || c == ' ') return false;
  if (c == kRightHalf) return true;
  // A code point above 0xFFFF does not fit one QChar, so a letter takes its place and it counts as
  // part of a word.
  const QChar ch = c <= 0xFFFF ? QChar(char16_t(c)) : QChar(u'x');
  return ch.isLetterOrNumber() || QStringView(u"_-.:/\\+~@%").contains(ch);
}

}  // namespace

void TerminalSelection::start(Border at) { anchor_ = end_ = at; }

void TerminalSelection::extendTo(Border at) { end_ = at; }

void TerminalSelection::selectWord(const TerminalScreen& screen, int line, int col) {
  constexpr int kColumns = TerminalScreen::kColumns;
  if (line < 0 || line >= screen.totalLines() || col < 0 || col >= kColumns) return clear();
  int from = col, to = col + 1;
  if (isWordChar(screen.cellAt(line, col))) {
    while (from > 0 && isWordChar(screen.cellAt(line, from - 1))) --from;
    while (to < kColumns && isWordChar(screen.cellAt(line, to))) ++to;
  }
  anchor_ = {line, from};
  end_ = {line, to};
}

bool TerminalSelection::columns(const TerminalScreen& screen, int line, int& fromCol,
                                int& toCol) const {
  const Border a = first(), b = last();
  if (isEmpty() || line < a.line || line > b.line) return false;
  fromCol = line == a.line ? a.col : 0;
  toCol = line == b.line ? b.col : TerminalScreen::kColumns;
  // A border in the middle of a wide character moves to take it whole.
  if (fromCol > 0 && fromCol < TerminalScreen::kColumns &&
      screen.cellAt(line, fromCol).chars[0] == kRightHalf)
    --fromCol;
  if (toCol > 0 && toCol < TerminalScreen::kColumns &&
      screen.cellAt(line, toCol).chars[0] == kRightHalf)
    ++toCol;
  return fromCol < toCol;
}

QString TerminalSelection::text(const TerminalScreen& screen) const {
  QString text;
  if (isEmpty()) return text;
  const int lastLine = std::min(last().line, screen.totalLines() - 1);
  for (int line = std::max(0, first().line); line <= lastLine; ++line) {
    // Added even when the line yields no cells: {3, 5} to {4, 0} ends with an LF.
    if (line > first().line) text += QLatin1Char('\n');
    int from = 0, to = 0;
    if (columns(screen, line, from, to)) text += screen.lineText(line, from, to);
  }
  return text;
}

void TerminalSelection::linesDropped(int count) {
  if (count <= 0 || isEmpty()) return;
  if (first().line < count) return clear();
  anchor_.line -= count;
  end_.line -= count;
}

}  // namespace fk
