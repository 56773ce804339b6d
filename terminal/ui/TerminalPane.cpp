/*
 * Shows a fixed grid of terminal cells with its scroll-back, and turns keys and mouse drags into
 * bytes, selections and files. Text goes into screen_, whose signals ask for a repaint and a
 * corrected scroll bar; paintEvent then takes the lines in view from a cache of pictures and lays
 * selection and cursor over them. Lines are numbered from the oldest one in the scroll-back, so
 * row r of the live screen is line scrollbackCount() + r. followBottom_ decides whether the view
 * sticks to the newest line or stays with a reader who scrolled up. Methods that read text out
 * call drainNow first, because it may move lines.
 */
#include "TerminalPane.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QStandardPaths>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QGlyphRun>
#include <QPaintEvent>
#include <QPixmap>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTimer>
#include <algorithm>
#include <cstring>

#include "core/Dialogs.h"
#include "terminal/SessionFile.h"
#include "terminal/ui/TerminalKeys.h"

namespace fk {

namespace {

// Qt hands fills taller than about a hundred lines to worker threads; for a scroll bar
// that waking costs far more than the drawing. Painting in shorter strips keeps it on
// this thread and looks the same.
class StripScrollBar : public QScrollBar {
 public:
  using QScrollBar::QScrollBar;

 protected:
  // The whole bar is drawn once per strip, and the clip lets only that strip through. A dirty area
  // from y 0 to 149 gives strips at 0, 64 and 128, the last one 22 high; bottom() is the last row
  // inside the area, hence the + 1.
  void paintEvent(QPaintEvent* event) override {
    QPainter p(this);
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    opt.subControls = QStyle::SC_All;
    if (isSliderDown()) {
      opt.activeSubControls = QStyle::SC_ScrollBarSlider;
      opt.state |= QStyle::State_Sunken;
    }
    constexpr int kStrip = 64;
    const QRect dirty = event->rect();
    for (int y = dirty.top(); y <= dirty.bottom(); y += kStrip) {
      p.setClipRect(QRect(dirty.left(), y, dirty.width(), std::min(kStrip, dirty.bottom() + 1 - y)));
      style()->drawComplexControl(QStyle::CC_ScrollBar, &opt, &p, this);
    }
  }
};

}  // namespace

TerminalPane::TerminalPane(QWidget* parent) : QAbstractScrollArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
  // This must come before valueChanged is connected below: setVerticalScrollBar deletes the bar it
  // replaces, and a connection made to that one would go with it.
  setVerticalScrollBar(new StripScrollBar(Qt::Vertical, this));
  // A bar that is always there keeps the viewport's width the same when the scroll-back begins to
  // fill, so the fitted font size does not jump. sizeHint counts on its width too.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFrameShape(QFrame::NoFrame);
  QPalette pal = viewport()->palette();
  pal.setColor(QPalette::Window, Qt::black);
  viewport()->setPalette(pal);
  // paintEvent fills its own background, row by row: Qt hands tall fills to worker threads,
  // which costs more than the fill itself at this size.
  viewport()->setAutoFillBackground(false);
  // Qt does not erase an opaque widget before painting, so paintEvent has to cover every pixel of
  // the viewport.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setCursor(Qt::IBeamCursor);

  // The overload without arguments repaints the whole viewport; Qt merges requests that come
  // before the next paint event into one.
  connect(&screen_, &TerminalScreen::damaged, viewport(), qOverload<>(&QWidget::update));
  connect(&screen_, &TerminalScreen::scrolled, this, &TerminalPane::onScrolled);
  connect(&screen_, &TerminalScreen::bell, this, [] { QApplication::beep(); });
  scrollBarTimer_.setSingleShot(true);
  scrollBarTimer_.setInterval(kScrollBarIntervalMs);
  connect(&scrollBarTimer_, &QTimer::timeout, this, &TerminalPane::updateScrollBar);
  // Moving away from the end stops following, and reaching the end starts it again.
  // updateScrollBar and onScrolled set adjustingBar_ around their own moves so that those are not
  // taken for the user's.
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    if (!adjustingBar_) followBottom_ = value >= verticalScrollBar()->maximum();
  });

  font_ = QFont(QStringLiteral("Courier New"));
  font_.setStyleHint(QFont::Monospace);
  font_.setFixedPitch(true);
  font_.setPointSize(8);
  measureFont();
}

TerminalPane::~TerminalPane() = default;

// Sizes below 1 count as 1, because QFont does not take a point size of zero or less.
void TerminalPane::setFontPointSize(int points) {
  pinnedPoints_ = std::max(1, points);
  applyFontScale();
}

void TerminalPane::setFontScale(double factor) {
  fontScale_ = factor;
  applyFontScale();
}

// With 8 points pinned and a factor of 1.6 the search starts at int(12.8) = 12 and steps down
// until the grid fits. It ends at the pinned size even if that does not fit, and a factor below 1
// changes nothing.
void TerminalPane::applyFontScale() {
  int points = std::max(pinnedPoints_, int(pinnedPoints_ * fontScale_));
  // The whole screen stays in view: a size whose cells do not fit gives way to a smaller one.
  const QSize area = viewport()->size();
  // A viewport without width gives nothing to fit against, so the wanted size stands; resizeEvent
  // runs the search again.
  while (points > pinnedPoints_ && area.width() > 0) {
    QFont f = font_;
    f.setPointSize(points);
    const QFontMetrics fm(f);
    if (kColumns * fm.horizontalAdvance(QLatin1Char('M')) <= area.width() &&
        kRows * fm.height() <= area.height())
      break;
    --points;
  }
  // Leaving here keeps the cached line pictures through resizes that do not change the font.
  if (points == font_.pointSize()) return;
  font_.setPointSize(points);
  measureFont();
}

// Has to run after every change to font_, since cell size, baseline and raw fonts are taken from
// it. The cache must be emptied because its keys tell only what a line holds, not the font: old
// pictures would be found again. Cell sizes are at least 1, as other methods divide by them.
void TerminalPane::measureFont() {
  const QFontMetrics fm(font_);
  cellWidth_ = std::max(1, fm.horizontalAdvance(QLatin1Char('M')));
  cellHeight_ = std::max(1, fm.height());
  ascent_ = fm.ascent();
  QFont bold = font_;
  bold.setBold(true);
  raw_ = QRawFont::fromFont(font_);
  rawBold_ = QRawFont::fromFont(bold);
  lineCache_.clear();
  cacheOrder_.clear();
  updateScrollBar();
  viewport()->update();
  updateGeometry();
}

QSize TerminalPane::sizeHint() const {
  return {kColumns * cellWidth_ + verticalScrollBar()->sizeHint().width(), kRows * cellHeight_};
}

// ---- writing

void TerminalPane::feedReceived(const char* data, std::size_t count) {
  screen_.feedReceived(data, count);
}

void TerminalPane::writeText(const QString& text) { screen_.writeText(text); }

void TerminalPane::setColor(fk::TermColor color) { screen_.setColor(color); }

// followBottom_ is set before updateScrollBar, which then puts the bar at its end. A pending timer
// is stopped because the bar is brought up to date right here.
void TerminalPane::clear() {
  screen_.clear();
  selection_.clear();
  followBottom_ = true;
  scrollBarTimer_.stop();
  updateScrollBar();
  verticalScrollBar()->setValue(verticalScrollBar()->maximum());
  viewport()->update();
}

// The selection stays on its text while new text comes in, until that text leaves the
// scroll-back.
void TerminalPane::onScrolled(int, int dropped) {
  selection_.linesDropped(dropped);
  // Keep a reader who scrolled up looking at the same lines.
  QScrollBar* bar = verticalScrollBar();
  if (!followBottom_ && dropped > 0) {
    adjustingBar_ = true;
    bar->setValue(std::max(0, bar->value() - dropped));
    adjustingBar_ = false;
  }
  // While the view follows the newest line, the bar only needs to catch up now and then;
  // redrawing it with every line costs more than the text.
  if (!followBottom_) updateScrollBar();
  else if (!scrollBarTimer_.isActive()) scrollBarTimer_.start();
}

// The cast lets const readers bring the screen up to date. The timer is looked at only after
// draining, since onScrolled may just have started it; the bar is then corrected at once instead
// of up to half a second later.
void TerminalPane::drainNow() const {
  auto* self = const_cast<TerminalPane*>(this);
  self->screen_.drainAll();
  if (self->scrollBarTimer_.isActive()) {
    self->scrollBarTimer_.stop();
    self->updateScrollBar();
  }
}

// ---- reading the screen

QString TerminalPane::rowText(int row) const {
  drainNow();
  return screen_.lineText(int(screen_.scrollbackCount()) + row);
}

QString TerminalPane::scrollbackText(std::size_t index) const {
  drainNow();
  // Without this check an index equal to the count would give the top row of the live screen.
  if (index >= screen_.scrollbackCount()) return {};
  return screen_.lineText(int(index));
}

// Gives the colour as it is seen: in a reversed cell the text has the stored background colour.
QColor TerminalPane::foregroundAt(int row, int col) const {
  drainNow();
  const VTermScreenCell cell = cellAt(int(screen_.scrollbackCount()) + row, col);
  return toQColor(cell.attrs.reverse ? cell.bg : cell.fg);
}

QColor TerminalPane::backgroundAt(int row, int col) const {
  drainNow();
  const VTermScreenCell cell = cellAt(int(screen_.scrollbackCount()) + row, col);
  return toQColor(cell.attrs.reverse ? cell.fg : cell.bg);
}

// ---- scrolling

int TerminalPane::visibleRows() const { return std::max(1, viewport()->height() / cellHeight_); }

// With 130 lines and 25 visible the range is 0 to 105. setRange can clamp the value and so emit
// valueChanged, which is why adjustingBar_ is set and the old followBottom_ is kept in a local.
void TerminalPane::updateScrollBar() {
  QScrollBar* bar = verticalScrollBar();
  const bool follow = followBottom_;
  adjustingBar_ = true;
  bar->setRange(0, std::max(0, totalLines() - visibleRows()));
  bar->setPageStep(visibleRows());
  bar->setSingleStep(1);
  if (follow) bar->setValue(bar->maximum());
  adjustingBar_ = false;
  // A reader whose place has become the end of the range, say because the pane grew, follows the
  // newest line from then on.
  followBottom_ = follow || bar->value() >= bar->maximum();
}

// While following, the first line is worked out from the screen, not from the bar, which may lag
// behind until its timer runs out.
int TerminalPane::firstShownLine() const {
  if (followBottom_) return std::max(0, totalLines() - visibleRows());
  return verticalScrollBar()->value();
}

// applyFontScale returns early when the font stays the same, yet the number of visible rows may
// have changed, so the bar is updated here as well.
void TerminalPane::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  applyFontScale();
  updateScrollBar();
}

// The base class calls this when the bar moves. No pixels are shifted; the lines are painted anew
// from their cached pictures.
void TerminalPane::scrollContentsBy(int, int) { viewport()->update(); }

// ---- drawing

void TerminalPane::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  const QRect area = viewport()->rect();
  const int first = firstShownLine();
  // The extra row is the one cut off at the lower edge: 360 pixels with cells 14 high hold 25
  // whole rows and part of another. There is none when the view already ends with the last line.
  const int rows = std::min(visibleRows() + 1, totalLines() - first);
  const int textWidth = kColumns * cellWidth_;
  // A line scrolled up by one is the same picture one row higher: lines are drawn once
  // and kept, so a board streaming text costs a blit per row, not a row of glyphs.
  for (int r = 0; r < rows; ++r) p.drawPixmap(0, r * cellHeight_, linePixmap(first + r));
  // The area below the last line and right of the last column belongs to no line picture, so it is
  // filled here and in the next loop; otherwise old pixels would stay.
  for (int y = std::max(0, rows) * cellHeight_; y < area.height(); y += cellHeight_)
    p.fillRect(0, y, area.width(), std::min(cellHeight_, area.height() - y), Qt::black);
  if (area.width() > textWidth)
    for (int y = 0; y < area.height(); y += cellHeight_)
      p.fillRect(textWidth, y, area.width() - textWidth, cellHeight_, Qt::black);

  drawSelection(p, first, rows);

  const VTermPos cursor = screen_.cursor();
  const int cursorRow = int(screen_.scrollbackCount()) + cursor.row - first;
  if (!screen_.cursorVisible() || cursorRow < 0 || cursorRow >= rows) return;
  const VTermScreenCell cell = cellAt(first + cursorRow, cursor.col);
  const QRect box(cursor.col * cellWidth_, cursorRow * cellHeight_,
                  std::max(1, int(cell.width)) * cellWidth_, cellHeight_);
  if (!hasFocus()) {
    p.setPen(Qt::white);
    // The outline of a drawn rectangle reaches one pixel past its width and height, so the box is
    // made one smaller to stay inside the cell.
    p.drawRect(box.adjusted(0, 0, -1, -1));
    return;
  }
  p.fillRect(box, Qt::white);
  QString glyph;
  appendGlyph(glyph, cell);
  // The white box has covered the character, so it is drawn again in black.
  if (!glyph.trimmed().isEmpty()) {
    p.setPen(Qt::black);
    QFont bold = font_;
    bold.setBold(true);
    drawRun(p, glyph, cell.attrs.bold != 0, box.x(), box.y() + ascent_,
            cell.attrs.bold ? bold : font_);
  }
}

// The key comes from the content, not the line number: a line keeps its picture when it scrolls,
// and blank lines of the same colours share one. An attribute newly drawn by renderLine must be
// mixed in here too, or a line differing only in it would get the wrong picture.
std::uint64_t TerminalPane::lineKey(int line) const {
  // FNV-1a over what a cell shows.
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      h ^= (v >> (8 * i)) & 0xFF;
      h *= 1099511628211ull;
    }
  };
  // The top bits keep the two kinds of colour apart: RGB (0, 0, 5) becomes 0x1000005, palette
  // index 5 becomes 0x2000005.
  auto color = [](const VTermColor& c) {
    return VTERM_COLOR_IS_RGB(&c) ? 0x1000000u | (std::uint32_t(c.rgb.red) << 16) |
                                        (std::uint32_t(c.rgb.green) << 8) | c.rgb.blue
                                  : 0x2000000u | c.indexed.idx;
  };
  for (int col = 0; col < kColumns; ++col) {
    const VTermScreenCell cell = cellAt(line, col);
    mix(cell.chars[0]);
    mix(cell.chars[1]);
    // The underline value takes two bits, 9 and 10, so reverse starts at bit 11. A bold, reversed
    // cell of width 1 gives 1 + 256 + 2048 = 2305.
    mix(std::uint32_t(cell.width) | (cell.attrs.bold << 8) | (cell.attrs.underline << 9) |
        (cell.attrs.reverse << 11));
    mix(color(cell.fg));
    mix(color(cell.bg));
  }
  return h;
}

// lineCache_ and cacheOrder_ hold the same keys, each once; they must change together. The picture
// added first is dropped first, and a hit does not make it younger. The reference is good until
// its entry is dropped, so use it before asking for another line.
const QPixmap& TerminalPane::linePixmap(int line) {
  const std::uint64_t key = lineKey(line);
  auto it = lineCache_.find(key);
  if (it != lineCache_.end()) return it->second;
  if (lineCache_.size() >= kLineCacheSize) {
    lineCache_.erase(cacheOrder_.front());
    cacheOrder_.pop_front();
  }
  cacheOrder_.push_back(key);
  return lineCache_.emplace(key, renderLine(line)).first->second;
}

QPixmap TerminalPane::renderLine(int line) const {
  const qreal dpr = devicePixelRatioF();
  // The pixmap is sized in device pixels but painted in logical ones: at a ratio of 1.5, a line of
  // 640 by 14 gets 960 by 21 pixels.
  QPixmap pm(QSize(kColumns * cellWidth_, cellHeight_) * dpr);
  pm.setDevicePixelRatio(dpr);
  pm.fill(Qt::black);
  QPainter p(&pm);
  QFont bold = font_;
  bold.setBold(true);
  QString run;
  // Cells of one look are drawn as one run of text: one call instead of 80.
  int col = 0;
  while (col < kColumns) {
    const VTermScreenCell cell = cellAt(line, col);
    // libvterm marks the second column of a double-width character this way; the character was
    // already drawn from its first column.
    if (cell.chars[0] == 0xFFFFFFFFu) {
      ++col;
      continue;
    }
    const Look look = lookOf(cell);
    const int start = col;
    run.clear();
    appendGlyph(run, cell);
    ++col;
    // A wide character, or one beyond Latin-1, is drawn alone: it may come from a fallback font,
    // whose different width would push the following cells off the grid.
    const bool single = cell.width > 1 || cell.chars[0] > 0xFF;
    while (!single && col < kColumns) {
      // A cell with a second code point ends the run as well, since drawRun gives each glyph of a
      // run its own cell.
      const VTermScreenCell next = cellAt(line, col);
      if (next.width > 1 || next.chars[0] > 0xFF || next.chars[1] != 0 || !(lookOf(next) == look))
        break;
      appendGlyph(run, next);
      ++col;
    }
    const int cells = single ? std::max(1, int(cell.width)) : col - start;
    const QRect box(start * cellWidth_, 0, cells * cellWidth_, cellHeight_);
    // The picture is already black, so only other backgrounds need a fill.
    if (look.bg != Qt::black) p.fillRect(box, look.bg);
    if (!run.trimmed().isEmpty()) {
      p.setPen(look.fg);
      // drawRun is not const because it fills glyphs_ and positions_, which serve only as working
      // space.
      const_cast<TerminalPane*>(this)->drawRun(p, run, look.bold, box.x(), ascent_,
                                               look.bold ? bold : font_);
    }
    if (look.underline) p.fillRect(box.x(), cellHeight_ - 1, box.width(), 1, look.fg);
  }
  return pm;
}

// Cells sit on a fixed grid, so a run needs no text shaping: its glyphs are placed one cell
// apart. Characters the font lacks take the ordinary way, with font fallback.
void TerminalPane::drawRun(QPainter& p, const QString& run, bool bold, int x, int baseline,
                           const QFont& font) {
  const QRawFont& raw = bold ? rawBold_ : raw_;
  if (raw.isValid()) {
    glyphs_ = raw.glyphIndexesForString(run);
    // Glyph index 0 stands for a character the font lacks; a single one sends the whole run to
    // drawText. With cells 8 wide the third glyph is put at x = 16.
    if (!glyphs_.isEmpty() && !glyphs_.contains(0u)) {
      positions_.resize(glyphs_.size());
      for (qsizetype i = 0; i < glyphs_.size(); ++i)
        positions_[i] = QPointF(qreal(i) * cellWidth_, 0);
      QGlyphRun glyphRun;
      glyphRun.setRawFont(raw);
      glyphRun.setGlyphIndexes(glyphs_);
      glyphRun.setPositions(positions_);
      p.drawGlyphRun(QPointF(x, baseline), glyphRun);
      return;
    }
  }
  p.setFont(font);
  p.drawText(x, baseline, run);
}

// Reverse is resolved here, so callers get the colours as shown and cells that look alike compare
// equal.
TerminalPane::Look TerminalPane::lookOf(const VTermScreenCell& cell) const {
  Look look{toQColor(cell.fg), toQColor(cell.bg), cell.attrs.bold != 0, cell.attrs.underline != 0};
  if (cell.attrs.reverse) std::swap(look.fg, look.bg);
  return look;
}

void TerminalPane::appendGlyph(QString& run, const VTermScreenCell& cell) {
  // An empty cell becomes a space; leaving it out would move the rest of the run one cell to the
  // left.
  if (cell.chars[0] == 0) {
    run += QLatin1Char(' ');
    return;
  }
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i]; ++i)
    run += QString::fromUcs4(reinterpret_cast<const char32_t*>(&cell.chars[i]), 1);
}

// ---- typing

void TerminalPane::keyPressEvent(QKeyEvent* event) {
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  // These two keys scroll the view and are not sent. The bar's valueChanged then updates
  // followBottom_.
  if (shift && (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown)) {
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->value() + (event->key() == Qt::Key_PageUp ? -1 : 1) * bar->pageStep());
    return;
  }
  const QByteArray bytes = fk::TerminalKeyBytes(event->key(), event->modifiers(), event->text());
  // A key with neither bytes nor text, such as Shift alone, is passed on to the parent widget. One
  // that has text but no bytes is taken, yet nothing is emitted.
  if (bytes.isEmpty() && event->text().isEmpty()) {
    event->ignore();
    return;
  }
  if (!bytes.isEmpty()) emit typed(bytes);
  event->accept();
}

// Tab is a character for the board, not a way out of the pane.
bool TerminalPane::focusNextPrevChild(bool) { return false; }

void TerminalPane::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  viewport()->update();
}

void TerminalPane::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}

// ---- selecting and the context menu

namespace {
const QString kTextFilter = QStringLiteral("*.txt (*.txt);;*.* (*.*)");
}  // namespace

TerminalSelection::Border TerminalPane::borderAt(QPoint pos) const {
  // Integer division would turn y = -5 into row 0; the explicit -1 lets a drag above the pane
  // reach the line before the first one shown.
  const int row = pos.y() >= 0 ? pos.y() / cellHeight_ : -1;
  const int line = std::clamp(firstShownLine() + row, 0, totalLines() - 1);
  // The result is a border between cells, from 0 to kColumns, and half a cell is added to get the
  // nearest one: with cells 8 wide, x = 11 gives 1 and x = 13 gives 2.
  const int col = std::clamp((pos.x() + cellWidth_ / 2) / cellWidth_, 0, int(kColumns));
  return {line, col};
}

// Selected cells show inverted; the cached line pictures stay as they are.
void TerminalPane::drawSelection(QPainter& p, int first, int rows) {
  if (selection_.isEmpty()) return;
  p.save();
  // The difference to white is each colour's inverse. Restoring the painter afterwards matters
  // because the cursor is drawn with it next.
  p.setCompositionMode(QPainter::CompositionMode_Difference);
  for (int r = 0; r < rows; ++r) {
    int from = 0, to = 0;
    if (selection_.columns(screen_, first + r, from, to))
      p.fillRect(from * cellWidth_, r * cellHeight_, (to - from) * cellWidth_, cellHeight_,
                 Qt::white);
  }
  p.restore();
}

void TerminalPane::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
  // Draining first keeps waiting text from moving the lines after the border has been taken.
  drainNow();
  selection_.start(borderAt(event->position().toPoint()));
  selecting_ = true;
  viewport()->update();
}

void TerminalPane::mouseMoveEvent(QMouseEvent* event) {
  if (!selecting_) return QAbstractScrollArea::mouseMoveEvent(event);
  // Dragging past the top or bottom scrolls on, a line per move.
  const QPoint pos = event->position().toPoint();
  QScrollBar* bar = verticalScrollBar();
  // The bar moves before borderAt is called, so the selection reaches the line that has just come
  // into view.
  if (pos.y() < 0) bar->setValue(bar->value() - 1);
  else if (pos.y() >= viewport()->height()) bar->setValue(bar->value() + 1);
  selection_.extendTo(borderAt(pos));
  viewport()->update();
}

void TerminalPane::mouseReleaseEvent(QMouseEvent* event) {
  if (!selecting_ || event->button() != Qt::LeftButton)
    return QAbstractScrollArea::mouseReleaseEvent(event);
  selecting_ = false;
  selection_.extendTo(borderAt(event->position().toPoint()));
  viewport()->update();
}

void TerminalPane::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mouseDoubleClickEvent(event);
  drainNow();
  const QPoint pos = event->position().toPoint();
  // borderAt rounds to the nearest border; taking off half a cell first cancels that and gives the
  // cell under the mouse: x = 13 with cells 8 wide is column 1. A click right of the grid counts
  // as the last column.
  const TerminalSelection::Border at = borderAt(QPoint(pos.x() - cellWidth_ / 2, pos.y()));
  selection_.selectWord(screen_, at.line, std::min(at.col, int(kColumns) - 1));
  // Mouse moves before the button is let go must not change the selected word.
  selecting_ = false;
  viewport()->update();
}

QString TerminalPane::selectedText() const {
  drainNow();
  return selection_.text(screen_);
}

void TerminalPane::copySelection() {
  // With nothing selected, the clipboard keeps what it holds.
  if (!selection_.isEmpty()) QGuiApplication::clipboard()->setText(selectedText());
}

void TerminalPane::copyAll() {
  drainNow();
  QGuiApplication::clipboard()->setText(screen_.allText());
}

QString TerminalPane::logDir() const {
  if (screen_.logging()) return QFileInfo(screen_.logPath()).absolutePath();
  if (!fileDir_.isEmpty()) return fileDir_;
  return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void TerminalPane::saveSession() {
  if (!dialogs_) return;
  const QString path = dialogs_->saveFile(tr("Sitzung speichern..."), fileDir_, kTextFilter,
                                          fk::DlgSave::ConfirmReplace, QStringLiteral("txt"));
  if (path.isEmpty()) return;
  fileDir_ = QFileInfo(path).absolutePath();
  // Drained only after the dialog, so that text which came in while it was open is saved too.
  drainNow();
  fk::SaveSession(path, screen_.allText(), *dialogs_);
}

void TerminalPane::startLog() {
  if (!dialogs_ || screen_.logging()) return;
  const QString path = dialogs_->saveFile(tr("Protokoll starten..."), fileDir_, kTextFilter,
                                          fk::DlgSave::ConfirmReplace, QStringLiteral("txt"));
  if (path.isEmpty()) return;
  // The chosen folder is remembered even if the log then fails to start, and the next dialog opens
  // there.
  fileDir_ = QFileInfo(path).absolutePath();
  QString error;
  if (!screen_.startLog(path, &error))
    dialogs_->message(tr("FEHLER"), path + QStringLiteral("\n\n") + error, fk::DlgIcon::Error,
                      fk::DlgButtons::Ok);
}

void TerminalPane::stopLog() { screen_.stopLog(); }

// What is enabled is settled when the menu is built, so a new one is needed each time. It belongs
// to the given parent.
QMenu* TerminalPane::makeContextMenu(QWidget* parent) {
  auto* menu = new QMenu(parent);
  menu->addAction(tr("Kopieren"), this, &TerminalPane::copySelection)
      ->setEnabled(!selection_.isEmpty());
  menu->addAction(tr("Alles kopieren"), this, &TerminalPane::copyAll);
  menu->addSeparator();
  menu->addAction(tr("Sitzung speichern..."), this, &TerminalPane::saveSession)->setEnabled(dialogs_);
  menu->addSeparator();
  menu->addAction(tr("Protokoll starten..."), this, &TerminalPane::startLog)
      ->setEnabled(dialogs_ && !screen_.logging());
  menu->addAction(tr("Protokoll beenden"), this, &TerminalPane::stopLog)
      ->setEnabled(screen_.logging());
  return menu;
}

void TerminalPane::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = makeContextMenu(this);
  // popup returns at once, so the menu has to delete itself; otherwise each one would stay with
  // the pane until the pane goes.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

}  // namespace fk
