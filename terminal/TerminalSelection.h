#pragma once
// Text the user marks with the mouse on the terminal screen. Positions are cell borders:
// line as TerminalScreen counts them (the oldest scroll-back line is 0, so a line keeps its
// number while newer lines push it up), col 0 to 80 (80 is the end of the line). What lies
// between the two borders is selected, across lines.
#include <QString>

namespace fk {

class TerminalScreen;

class TerminalSelection {
 public:
  struct Border {
    int line = 0;
    int col = 0;
    auto operator<=>(const Border&) const = default;
  };

  // A press: marks nothing yet.
  void start(Border at);
  // The mouse moved with the button down.
  void extendTo(Border at);
  // A double click on the cell at (line, col): the word there, or the one cell.
  void selectWord(const TerminalScreen& screen, int line, int col);
  void clear() { anchor_ = end_ = {}; }

  bool isEmpty() const { return anchor_ == end_; }
  Border first() const { return std::min(anchor_, end_); }
  Border last() const { return std::max(anchor_, end_); }
  // The selected cells of line: [fromCol, toCol); false when none. Wide characters are taken
  // whole.
  bool columns(const TerminalScreen& screen, int line, int& fromCol, int& toCol) const;
  // Lines, joined with LF; trailing blanks of each line left out.
  QString text(const TerminalScreen& screen) const;

  // count of the oldest lines left the scroll-back: the numbers move up; a selection that
  // began on a line that left is cleared.
  void linesDropped(int count);

 private:
  Border anchor_;
  Border end_;
};

}  // namespace fk
