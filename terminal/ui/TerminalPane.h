#pragma once
// The VT100/ANSI terminal pane: draws the terminal screen cell by cell, with the lines that
// scrolled off its top above it, and sends what the user types. The mouse selects text; the
// context menu copies it, saves the session and starts or stops the log file.
#include <QAbstractScrollArea>
#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QPixmap>
#include <QRawFont>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

#include <vterm.h>

#include "core/TerminalSink.h"
#include "terminal/TerminalScreen.h"
#include "terminal/TerminalSelection.h"

class QMenu;
class QPainter;

namespace fk {

class Dialogs;

class TerminalPane : public QAbstractScrollArea, public fk::TerminalSink {
  Q_OBJECT
 public:
  static constexpr int kRows = TerminalScreen::kRows;
  static constexpr int kColumns = TerminalScreen::kColumns;
  static constexpr std::size_t kScrollbackLines = TerminalScreen::kScrollbackLines;

  explicit TerminalPane(QWidget* parent = nullptr);
  ~TerminalPane() override;
  TerminalPane(const TerminalPane&) = delete;
  TerminalPane& operator=(const TerminalPane&) = delete;

  // fk::TerminalSink
  void feedReceived(const char* data, std::size_t count) override;
  void writeText(const QString& text) override;
  void setColor(fk::TermColor color) override;
  void clear() override;

  // The pinned size: the font never gets smaller than this.
  void setFontPointSize(int points);
  // The window grew by factor over its designed size: the font grows with it, as far as the
  // 80 x 25 cells still fit the pane, and shrinks back to the pinned size.
  void setFontScale(double factor);
  int fontPointSize() const { return font_.pointSize(); }

  // What the screen shows (rows 0 to 24 of the live screen), for the window and for checks.
  QString rowText(int row) const;
  QColor foregroundAt(int row, int col) const;
  QColor backgroundAt(int row, int col) const;
  QPoint cursorPosition() const {
    drainNow();
    return {screen_.cursor().col, screen_.cursor().row};
  }
  std::size_t scrollbackCount() const {
    drainNow();
    return screen_.scrollbackCount();
  }
  QString scrollbackText(std::size_t index) const;
  TerminalScreen& screen() { return screen_; }

  // Where the context menu asks for files and tells of errors; without it those entries are
  // off.
  void setDialogs(fk::Dialogs* dialogs) { dialogs_ = dialogs; }
  // The folder logs and sessions are saved to: the running log's, else the last one chosen,
  // else the documents folder.
  QString logDir() const;
  QString selectedText() const;
  // One character cell on the viewport, in pixels.
  QSize cellSize() const { return {cellWidth_, cellHeight_}; }
  // The context menu as it stands now ("Kopieren" only with a selection, and so on).
  QMenu* makeContextMenu(QWidget* parent);
  void copySelection();
  void copyAll();
  void saveSession();
  void startLog();
  void stopLog();

  QSize sizeHint() const override;

 signals:
  // Characters the user typed, exactly as they go to the port.
  void typed(const QByteArray& bytes);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  bool focusNextPrevChild(bool next) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  struct Look {
    QColor fg, bg;
    bool bold, underline;
    bool operator==(const Look&) const = default;
  };
  static constexpr std::size_t kLineCacheSize = 256;
  static constexpr int kScrollBarIntervalMs = 500;

  void onScrolled(int pushed, int dropped);
  void drainNow() const;
  Look lookOf(const VTermScreenCell& cell) const;
  void drawRun(QPainter& p, const QString& run, bool bold, int x, int baseline, const QFont& font);
  std::uint64_t lineKey(int line) const;
  const QPixmap& linePixmap(int line);
  QPixmap renderLine(int line) const;
  static void appendGlyph(QString& run, const VTermScreenCell& cell);
  VTermScreenCell cellAt(int line, int col) const { return screen_.cellAt(line, col); }
  QColor toQColor(VTermColor color) const { return QColor::fromRgb(QRgb(screen_.rgb(color))); }
  int visibleRows() const;
  int totalLines() const { return screen_.totalLines(); }
  void updateScrollBar();
  int firstShownLine() const;
  void measureFont();
  void applyFontScale();
  TerminalSelection::Border borderAt(QPoint pos) const;
  void drawSelection(QPainter& p, int first, int rows);

  TerminalScreen screen_;
  QTimer scrollBarTimer_;
  bool followBottom_ = true;
  bool adjustingBar_ = false;
  QFont font_;
  int pinnedPoints_ = 8;
  double fontScale_ = 1.0;
  QRawFont raw_;
  QRawFont rawBold_;
  QList<quint32> glyphs_;
  QList<QPointF> positions_;
  std::unordered_map<std::uint64_t, QPixmap> lineCache_;
  std::deque<std::uint64_t> cacheOrder_;
  int cellWidth_ = 8;
  int cellHeight_ = 14;
  int ascent_ = 11;
  TerminalSelection selection_;
  bool selecting_ = false;
  fk::Dialogs* dialogs_ = nullptr;
  QString fileDir_;  // where the save dialogs open: the folder last chosen
};

}  // namespace fk
