// Bytes from the board into the terminal pane's screen (libvterm), with the program's own
// coloured texts and clears between them, then the screen drawn once.
//
// Input: the first byte splits the rest into what the board sends before and after one of
// the program's texts; bit 7 of it clears the screen in between.
#include <QApplication>
#include <QPixmap>
#include <cstdint>

#include "FuzzCheck.h"
#include "app/TerminalPane.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t rest = size - 1;
  const std::size_t split = rest ? (data[0] & 0x7F) % (rest + 1) : 0;
  const char* bytes = reinterpret_cast<const char*>(data + 1);

  TerminalPane pane;
  pane.feedReceived(bytes, split);
  if (data[0] & 0x80) pane.clear();
  pane.setColor(fk::TermColor::LightRed);
  pane.writeText(QString::fromLatin1(bytes, qsizetype(std::min<std::size_t>(split, 40))));
  pane.setColor(fk::TermColor::White);
  pane.feedReceived(bytes + split, rest - split);

  const QPoint cursor = pane.cursorPosition();
  FUZZ_CHECK(cursor.x() >= 0 && cursor.x() <= TerminalPane::kColumns);
  FUZZ_CHECK(cursor.y() >= 0 && cursor.y() < TerminalPane::kRows);
  FUZZ_CHECK(pane.scrollbackCount() <= TerminalPane::kScrollbackLines);
  for (int row = 0; row < TerminalPane::kRows; ++row) {
    FUZZ_CHECK(pane.rowText(row).size() <= 2 * TerminalPane::kColumns);
    FUZZ_CHECK(pane.foregroundAt(row, row % TerminalPane::kColumns).isValid());
  }
  if (pane.scrollbackCount() > 0) (void)pane.scrollbackText(0);
  // Drawing walks every cell libvterm holds.
  const QPixmap shot = pane.grab();
  FUZZ_CHECK(!shot.isNull());
  return 0;
}
