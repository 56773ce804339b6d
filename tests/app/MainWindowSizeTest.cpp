// The main window enlarged by the person: the terminal keeps its 80 x 25 screen and its
// font grows with the window, never below the pinned size and never past the pane.
#include <gtest/gtest.h>

#include <QPushButton>

#include "AppRig.h"

namespace fk::test {
namespace {

struct Seen {
  int points;
  QSize cells;  // the whole screen, in pixels
  QSize pane;   // the terminal's viewport
};

Seen Look(AppRig& rig, QSize windowSize) {
  rig.main().resize(windowSize);
  Pump();
  TerminalPane& t = rig.term();
  return {t.fontPointSize(),
          {TerminalPane::kColumns * t.cellSize().width(),
           TerminalPane::kRows * t.cellSize().height()},
          t.viewport()->size()};
}

TEST(MainWindowSize, theTerminalFontGrowsWithTheWindowAndTheScreenStaysWhole) {
  AppRig rig;
  rig.build();
  rig.startToTerminal();
  TFMain& m = rig.main();
  const QSize designed(m.designedWidth(), TFMain::kClientHeight + 25);
  EXPECT_GE(m.designedWidth(), TFMain::kClientWidth);
  EXPECT_EQ(m.minimumSize(), designed);
  EXPECT_TRUE(m.windowFlags() & Qt::WindowMaximizeButtonHint);
  // The last column and row are written, so a clipped screen would hide them.
  rig.term().writeText(QString(TerminalPane::kColumns, QLatin1Char('x')));

  const Seen atDesign = Look(rig, designed);
  EXPECT_EQ(atDesign.points, 8);
  // Every button shows its whole text inside the window.
  for (QPushButton* b : m.findChildren<QPushButton*>()) {
    if (!b->isVisible()) continue;
    SCOPED_TRACE(b->text().toStdString());
    EXPECT_GE(b->width(), b->sizeHint().width());
    EXPECT_LE(b->geometry().right(), m.width() - 1);
  }
  int before = atDesign.points;
  for (const QSize size : {QSize(1000, 730), QSize(1400, 1000), QSize(1900, 1300)}) {
    SCOPED_TRACE(size.width());
    const Seen grown = Look(rig, size);
    EXPECT_GT(grown.points, before);
    EXPECT_LE(grown.cells.width(), grown.pane.width()) << "80 columns in view";
    EXPECT_LE(grown.cells.height(), grown.pane.height()) << "25 rows in view";
    before = grown.points;
  }
  // Wide but no taller: the height holds it back.
  const Seen wide = Look(rig, QSize(1900, designed.height()));
  EXPECT_EQ(wide.points, 8);
  // Back to the designed size, and an attempt to go below it: the pinned size.
  EXPECT_EQ(Look(rig, designed).points, 8);
  EXPECT_EQ(Look(rig, QSize(500, 300)).points, 8);
  EXPECT_EQ(m.size(), designed);

  EXPECT_EQ(rig.term().rowText(1).trimmed(), QString(TerminalPane::kColumns, QLatin1Char('x')));
}

}  // namespace
}  // namespace fk::test
