/*
 * Board bytes and program texts become UTF-8, wait in pending_ and are fed to libvterm by drain().
 * The static callbacks then record damage, the cursor and lines pushed into scrollback_, and
 * painting reads the cells back through cellAt(). The functions that report screen content drain
 * first, so they include text still waiting.
 */
#pragma once
// The VT100/ANSI terminal pane: an 80 x 25 libvterm screen drawn cell by cell, with the
// lines that scrolled off the top kept above it.
#include <QAbstractScrollArea>
#include <QByteArray>
#include <QColor>
#include <QElapsedTimer>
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

#include "app/VtInputFilter.h"
#include "link/TerminalSink.h"

class QPainter;

class TerminalPane : public QAbstractScrollArea, public fk::TerminalSink {
  Q_OBJECT
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;
  static constexpr std::size_t kScrollbackLines = 2000;

  explicit TerminalPane(QWidget* parent = nullptr);
  ~TerminalPane() override;
  TerminalPane(const TerminalPane&) = delete;
  TerminalPane& operator=(const TerminalPane&) = delete;

  // fk::TerminalSink
  void feedReceived(const char* data, std::size_t count) override;
  void writeText(const QString& text) override;
  // Queued as an escape sequence among the text, so it colours only what is written after it.
  void setColor(fk::TermColor color) override;
  void clear() override;

  void setFontPointSize(int points);

  // What the screen shows (rows 0 to 24 of the live screen), for the window and for checks.
  QString rowText(int row) const;
  QColor foregroundAt(int row, int col) const;
  QColor backgroundAt(int row, int col) const;
  QPoint cursorPosition() const {
    drainNow();
    return {cursor_.col, cursor_.row};
  }
  std::size_t scrollbackCount() const {
    drainNow();
    return scrollback_.size();
  }
  QString scrollbackText(std::size_t index) const;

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

 private:
  using Line = std::vector<VTermScreenCell>;
  // Neighbouring cells with equal looks can share one drawing call; fg and bg are already swapped
  // for reversed cells.
  struct Look {
    QColor fg, bg;
    bool bold, underline;
    bool operator==(const Look&) const = default;
  };
  // A write 30 ms after the last drain waits 70 ms more; after 100 ms or longer it waits 0.
  static constexpr int kDrainIntervalMs = 100;
  static constexpr std::size_t kLineCacheSize = 256;
  static constexpr int kScrollBarIntervalMs = 500;

  static int onDamage(VTermRect rect, void* user);
  static int onMoveCursor(VTermPos pos, VTermPos oldpos, int visible, void* user);
  static int onSetTermProp(VTermProp prop, VTermValue* val, void* user);
  static int onBell(void* user);
  static int onPushLine(int cols, const VTermScreenCell* cells, void* user);

  void write(const QByteArray& utf8);
  void drain();
  void drainNow() const;
  Look lookOf(const VTermScreenCell& cell) const;
  void drawRun(QPainter& p, const QString& run, bool bold, int x, int baseline, const QFont& font);
  std::uint64_t lineKey(int line) const;
  const QPixmap& linePixmap(int line);
  QPixmap renderLine(int line) const;
  static void appendGlyph(QString& run, const VTermScreenCell& cell);
  // Here row counts from the oldest kept line: with 10 lines in scrollback_, 9 is the newest of
  // them and 10 the top of the live screen.
  VTermScreenCell cellAt(int row, int col) const;
  QColor toQColor(VTermColor color) const;
  int visibleRows() const;
  int totalLines() const { return int(scrollback_.size()) + kRows; }
  void updateScrollBar();
  int firstShownLine() const;
  void measureFont();

  // Owned and freed by the destructor; screen_ belongs to it and is not freed separately.
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  std::deque<Line> scrollback_;
  VTermPos cursor_{0, 0};
  bool cursorVisible_ = true;
  VtInputFilter inputFilter_;
  QByteArray pending_;
  QTimer drainTimer_;
  QElapsedTimer sinceDrain_;
  bool damaged_ = false;
  QTimer scrollBarTimer_;
  // While true, the first shown line is computed from the line count, because the bar may lag
  // behind by up to kScrollBarIntervalMs.
  bool followBottom_ = true;
  // Set while updateScrollBar() changes the bar, so that valueChanged is not taken for the user
  // scrolling away from the bottom.
  bool adjustingBar_ = false;
  QFont font_;
  QRawFont raw_;
  QRawFont rawBold_;
  QList<quint32> glyphs_;
  QList<QPointF> positions_;
  // Keyed by lineKey(), so lines that look alike share a pixmap. cacheOrder_ holds the same keys,
  // oldest first, for eviction; both are cleared together when the font changes.
  std::unordered_map<std::uint64_t, QPixmap> lineCache_;
  std::deque<std::uint64_t> cacheOrder_;
  int cellWidth_ = 8;
  int cellHeight_ = 14;
  int ascent_ = 11;
};
