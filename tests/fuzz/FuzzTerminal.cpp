// Bytes from the board into the terminal's screen (libvterm and its scroll-back), with the
// program's own coloured texts and clears between them, through the queue the screen drains
// in slices.
//
// Input: the first byte splits the rest into what the board sends before and after one of
// the program's texts; bit 7 of it clears the screen in between.
#include <QCoreApplication>
#include <algorithm>
#include <cstdint>

#include "FuzzCheck.h"
#include "terminal/TerminalScreen.h"

using fk::TerminalScreen;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QCoreApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t rest = size - 1;
  const std::size_t split = rest ? (data[0] & 0x7F) % (rest + 1) : 0;
  const char* bytes = reinterpret_cast<const char*>(data + 1);

  TerminalScreen screen;
  screen.feedReceived(bytes, split);
  if (data[0] & 0x80) {
    screen.clear();
    FUZZ_CHECK(screen.scrollbackCount() == 0);
    FUZZ_CHECK(screen.pendingBytes() == 0);
  }
  screen.setColor(fk::TermColor::LightRed);
  screen.writeText(QString::fromLatin1(bytes, qsizetype(std::min<std::size_t>(split, 40))));
  screen.setColor(fk::TermColor::White);
  screen.feedReceived(bytes + split, rest - split);
  screen.drainAll();
  FUZZ_CHECK(screen.pendingBytes() == 0);

  const VTermPos cursor = screen.cursor();
  FUZZ_CHECK(cursor.col >= 0 && cursor.col <= TerminalScreen::kColumns);
  FUZZ_CHECK(cursor.row >= 0 && cursor.row < TerminalScreen::kRows);
  FUZZ_CHECK(screen.scrollbackCount() <= TerminalScreen::kScrollbackLines);
  FUZZ_CHECK(screen.totalLines() == int(screen.scrollbackCount()) + TerminalScreen::kRows);
  // Every line the view could show, the scroll-back's first and last and the live screen.
  const int sb = int(screen.scrollbackCount());
  for (int line : {0, sb - 1, sb, sb + 1, sb + TerminalScreen::kRows - 1}) {
    if (line < 0) continue;
    FUZZ_CHECK(screen.lineText(line).size() <=
               2 * TerminalScreen::kColumns * VTERM_MAX_CHARS_PER_CELL);
    for (int col = 0; col < TerminalScreen::kColumns; col += 7) {
      const VTermScreenCell cell = screen.cellAt(line, col);
      FUZZ_CHECK(screen.rgb(cell.fg) <= 0xFFFFFFu);
      FUZZ_CHECK(screen.rgb(cell.bg) <= 0xFFFFFFu);
    }
  }
  return 0;
}
