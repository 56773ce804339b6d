#include "TerminalPane.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QGlyphRun>
#include <QPaintEvent>
#include <QPixmap>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTimer>
#include <algorithm>
#include <cstring>

#include "link/Cp1252.h"

namespace {

void appendUtf8(QByteArray& out, char16_t c) {
  if (c < 0x80) {
    out.append(char(c));
  } else if (c < 0x800) {
    out.append(char(0xC0 | (c >> 6)));
    out.append(char(0x80 | (c & 0x3F)));
  } else {
    out.append(char(0xE0 | (c >> 12)));
    out.append(char(0x80 | ((c >> 6) & 0x3F)));
    out.append(char(0x80 | (c & 0x3F)));
  }
}

// The board's 8-bit codes are read as Windows code page 1252. Showing them as characters
// keeps line noise visible instead of letting it act as 8-bit control codes; the unassigned
// codes show as the replacement character.
constexpr auto kBoardText = fk::cp1252::Unassigned::Replacement;

char16_t fromBoardByte(std::uint8_t b) {
  return static_cast<char16_t>(fk::cp1252::ToUnicode(b, kBoardText));
}

// Typed characters go out in the same code page; characters it lacks are not sent.
bool toBoardByte(QChar ch, char& out) {
  const auto byte = fk::cp1252::FromUnicode(ch.unicode(), kBoardText);
  if (byte) out = static_cast<char>(*byte);
  return byte.has_value();
}

// The program's own texts are shown literally: control codes in them (say, from a file
// name) must not drive the terminal.
QString printable(const QString& text) {
  QString out = text;
  for (QChar& ch : out) {
    const char16_t u = ch.unicode();
    const bool layout = u == '\r' || u == '\n' || u == '\t' || u == '\b';
    if ((u < 0x20 && !layout) || (u >= 0x7F && u < 0xA0)) ch = QChar(u'?');
  }
  return out;
}

void dropOutput(const char*, size_t, void*) {}

// Qt hands fills taller than about a hundred lines to worker threads; for a scroll bar
// that waking costs far more than the drawing. Painting in shorter strips keeps it on
// this thread and looks the same.
class StripScrollBar : public QScrollBar {
 public:
  using QScrollBar::QScrollBar;

 protected:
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
  vt_ = vterm_new(kRows, kColumns);
  vterm_set_utf8(vt_, 1);
  // Answers to the board's queries would be bytes the user never typed.
  vterm_output_set_callback(vt_, &dropOutput, nullptr);
  screen_ = vterm_obtain_screen(vt_);
  static const VTermScreenCallbacks callbacks = {
      &TerminalPane::onDamage, nullptr, &TerminalPane::onMoveCursor, &TerminalPane::onSetTermProp,
      &TerminalPane::onBell,   nullptr, &TerminalPane::onPushLine,   nullptr};
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  vterm_screen_set_damage_merge(screen_, VTERM_DAMAGE_SCROLL);
  VTermColor white, black;
  vterm_color_rgb(&white, 255, 255, 255);
  vterm_color_rgb(&black, 0, 0, 0);
  vterm_state_set_default_colors(vterm_obtain_state(vt_), &white, &black);
  vterm_screen_reset(screen_, 1);

  setFocusPolicy(Qt::StrongFocus);
  setVerticalScrollBar(new StripScrollBar(Qt::Vertical, this));
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFrameShape(QFrame::NoFrame);
  QPalette pal = viewport()->palette();
  pal.setColor(QPalette::Window, Qt::black);
  viewport()->setPalette(pal);
  // paintEvent fills its own background, row by row: Qt hands tall fills to worker threads,
  // which costs more than the fill itself at this size.
  viewport()->setAutoFillBackground(false);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setCursor(Qt::IBeamCursor);


  drainTimer_.setSingleShot(true);
  connect(&drainTimer_, &QTimer::timeout, this, &TerminalPane::drain);
  scrollBarTimer_.setSingleShot(true);
  scrollBarTimer_.setInterval(kScrollBarIntervalMs);
  connect(&scrollBarTimer_, &QTimer::timeout, this, &TerminalPane::updateScrollBar);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    if (!adjustingBar_) followBottom_ = value >= verticalScrollBar()->maximum();
  });

  font_ = QFont(QStringLiteral("Courier New"));
  font_.setStyleHint(QFont::Monospace);
  font_.setFixedPitch(true);
  font_.setPointSize(8);
  measureFont();
}

TerminalPane::~TerminalPane() { vterm_free(vt_); }

void TerminalPane::setFontPointSize(int points) {
  font_.setPointSize(points);
  measureFont();
}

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

// A board streams frames in many small batches; the screen is brought up to date in one
// go at most ten times a second, which is as fast as a reader follows streaming text. A
// lone echo after a quiet spell is shown at once.
void TerminalPane::write(const QByteArray& utf8) {
  pending_.append(utf8);
  if (drainTimer_.isActive()) return;
  const qint64 sinceLast = sinceDrain_.isValid() ? sinceDrain_.elapsed() : kDrainIntervalMs;
  drainTimer_.start(int(std::max<qint64>(0, kDrainIntervalMs - sinceLast)));
}

void TerminalPane::drain() {
  if (pending_.isEmpty()) return;
  sinceDrain_.start();
  const std::size_t before = scrollback_.size();
  vterm_input_write(vt_, pending_.constData(), std::size_t(pending_.size()));
  pending_.clear();
  vterm_screen_flush_damage(screen_);
  if (scrollback_.size() != before) {
    // While the view follows the newest line, the bar only needs to catch up now and then;
    // redrawing it with every line costs more than the text.
    if (!followBottom_) updateScrollBar();
    else if (!scrollBarTimer_.isActive()) scrollBarTimer_.start();
  }
  if (damaged_) viewport()->update();
  damaged_ = false;
}

void TerminalPane::drainNow() const {
  auto* self = const_cast<TerminalPane*>(this);
  self->drain();
  if (self->scrollBarTimer_.isActive()) {
    self->scrollBarTimer_.stop();
    self->updateScrollBar();
  }
}

void TerminalPane::feedReceived(const char* data, std::size_t count) {
  QByteArray utf8;
  utf8.reserve(qsizetype(count) + 16);
  for (std::size_t i = 0; i < count; ++i) appendUtf8(utf8, fromBoardByte(std::uint8_t(data[i])));
  write(utf8);
}

void TerminalPane::writeText(const QString& text) { write(printable(text).toUtf8()); }

void TerminalPane::setColor(fk::TermColor color) {
  const auto rgb = static_cast<std::uint32_t>(color);
  write(QStringLiteral("\x1b[38;2;%1;%2;%3m")
            .arg((rgb >> 16) & 0xFF)
            .arg((rgb >> 8) & 0xFF)
            .arg(rgb & 0xFF)
            .toLatin1());
}

void TerminalPane::clear() {
  drain();
  scrollback_.clear();
  followBottom_ = true;
  write(QByteArrayLiteral("\x1b[2J\x1b[H"));
  drain();
  updateScrollBar();
  verticalScrollBar()->setValue(verticalScrollBar()->maximum());
  viewport()->update();
}

// ---- libvterm callbacks

int TerminalPane::onDamage(VTermRect, void* user) {
  static_cast<TerminalPane*>(user)->damaged_ = true;
  return 1;
}

int TerminalPane::onMoveCursor(VTermPos pos, VTermPos, int visible, void* user) {
  auto* self = static_cast<TerminalPane*>(user);
  self->cursor_ = pos;
  self->cursorVisible_ = visible != 0;
  self->damaged_ = true;
  return 1;
}

int TerminalPane::onSetTermProp(VTermProp prop, VTermValue* val, void* user) {
  auto* self = static_cast<TerminalPane*>(user);
  if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible_ = val->boolean != 0;
  return 1;
}

int TerminalPane::onBell(void*) {
  QApplication::beep();
  return 1;
}

int TerminalPane::onPushLine(int cols, const VTermScreenCell* cells, void* user) {
  auto* self = static_cast<TerminalPane*>(user);
  self->scrollback_.emplace_back(cells, cells + cols);
  if (self->scrollback_.size() > kScrollbackLines) {
    self->scrollback_.pop_front();
    // Keep a reader who scrolled up looking at the same lines.
    QScrollBar* bar = self->verticalScrollBar();
    if (!self->followBottom_) bar->setValue(std::max(0, bar->value() - 1));
  }
  return 1;
}

// ---- reading the screen

VTermScreenCell TerminalPane::cellAt(int line, int col) const {
  VTermScreenCell cell;
  std::memset(&cell, 0, sizeof cell);
  const int sb = int(scrollback_.size());
  if (line < sb) {
    const Line& l = scrollback_[std::size_t(line)];
    if (col < int(l.size())) return l[std::size_t(col)];
    vterm_color_rgb(&cell.fg, 255, 255, 255);
    vterm_color_rgb(&cell.bg, 0, 0, 0);
    return cell;
  }
  vterm_screen_get_cell(screen_, VTermPos{line - sb, col}, &cell);
  return cell;
}

QString TerminalPane::rowText(int row) const {
  drainNow();
  QString text;
  const int line = int(scrollback_.size()) + row;
  for (int col = 0; col < kColumns; ++col) {
    const VTermScreenCell cell = cellAt(line, col);
    if (cell.chars[0] == 0xFFFFFFFFu) continue;  // right half of a wide character
    if (cell.chars[0] == 0) {
      text += QLatin1Char(' ');
      continue;
    }
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i]; ++i)
      text += QString::fromUcs4(reinterpret_cast<const char32_t*>(&cell.chars[i]), 1);
  }
  while (text.endsWith(QLatin1Char(' '))) text.chop(1);
  return text;
}

QString TerminalPane::scrollbackText(std::size_t index) const {
  drainNow();
  QString text;
  if (index >= scrollback_.size()) return text;
  for (const VTermScreenCell& cell : scrollback_[index]) {
    if (cell.chars[0] == 0xFFFFFFFFu) continue;
    text += cell.chars[0] ? QString::fromUcs4(reinterpret_cast<const char32_t*>(cell.chars), 1)
                          : QStringLiteral(" ");
  }
  while (text.endsWith(QLatin1Char(' '))) text.chop(1);
  return text;
}

QColor TerminalPane::foregroundAt(int row, int col) const {
  drainNow();
  const VTermScreenCell cell = cellAt(int(scrollback_.size()) + row, col);
  return toQColor(cell.attrs.reverse ? cell.bg : cell.fg);
}

QColor TerminalPane::backgroundAt(int row, int col) const {
  drainNow();
  const VTermScreenCell cell = cellAt(int(scrollback_.size()) + row, col);
  return toQColor(cell.attrs.reverse ? cell.fg : cell.bg);
}

// ---- scrolling

int TerminalPane::visibleRows() const { return std::max(1, viewport()->height() / cellHeight_); }

void TerminalPane::updateScrollBar() {
  QScrollBar* bar = verticalScrollBar();
  const bool follow = followBottom_;
  adjustingBar_ = true;
  bar->setRange(0, std::max(0, totalLines() - visibleRows()));
  bar->setPageStep(visibleRows());
  bar->setSingleStep(1);
  if (follow) bar->setValue(bar->maximum());
  adjustingBar_ = false;
  followBottom_ = follow || bar->value() >= bar->maximum();
}

int TerminalPane::firstShownLine() const {
  if (followBottom_) return std::max(0, totalLines() - visibleRows());
  return verticalScrollBar()->value();
}

void TerminalPane::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  updateScrollBar();
}

void TerminalPane::scrollContentsBy(int, int) { viewport()->update(); }

// ---- drawing

void TerminalPane::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  const QRect area = viewport()->rect();
  const int first = firstShownLine();
  const int rows = std::min(visibleRows() + 1, totalLines() - first);
  const int textWidth = kColumns * cellWidth_;
  // A line scrolled up by one is the same picture one row higher: lines are drawn once
  // and kept, so a board streaming text costs a blit per row, not a row of glyphs.
  for (int r = 0; r < rows; ++r) p.drawPixmap(0, r * cellHeight_, linePixmap(first + r));
  for (int y = std::max(0, rows) * cellHeight_; y < area.height(); y += cellHeight_)
    p.fillRect(0, y, area.width(), std::min(cellHeight_, area.height() - y), Qt::black);
  if (area.width() > textWidth)
    for (int y = 0; y < area.height(); y += cellHeight_)
      p.fillRect(textWidth, y, area.width() - textWidth, cellHeight_, Qt::black);

  const int cursorRow = int(scrollback_.size()) + cursor_.row - first;
  if (!cursorVisible_ || cursorRow < 0 || cursorRow >= rows) return;
  const VTermScreenCell cell = cellAt(first + cursorRow, cursor_.col);
  const QRect box(cursor_.col * cellWidth_, cursorRow * cellHeight_,
                  std::max(1, int(cell.width)) * cellWidth_, cellHeight_);
  if (!hasFocus()) {
    p.setPen(Qt::white);
    p.drawRect(box.adjusted(0, 0, -1, -1));
    return;
  }
  p.fillRect(box, Qt::white);
  QString glyph;
  appendGlyph(glyph, cell);
  if (!glyph.trimmed().isEmpty()) {
    p.setPen(Qt::black);
    QFont bold = font_;
    bold.setBold(true);
    drawRun(p, glyph, cell.attrs.bold != 0, box.x(), box.y() + ascent_, cell.attrs.bold ? bold : font_);
  }
}

std::uint64_t TerminalPane::lineKey(int line) const {
  // FNV-1a over what a cell shows.
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      h ^= (v >> (8 * i)) & 0xFF;
      h *= 1099511628211ull;
    }
  };
  auto color = [](const VTermColor& c) {
    return VTERM_COLOR_IS_RGB(&c)
               ? 0x1000000u | (std::uint32_t(c.rgb.red) << 16) | (std::uint32_t(c.rgb.green) << 8) |
                     c.rgb.blue
               : 0x2000000u | c.indexed.idx;
  };
  for (int col = 0; col < kColumns; ++col) {
    const VTermScreenCell cell = cellAt(line, col);
    mix(cell.chars[0]);
    mix(cell.chars[1]);
    mix(std::uint32_t(cell.width) | (cell.attrs.bold << 8) | (cell.attrs.underline << 9) |
        (cell.attrs.reverse << 11));
    mix(color(cell.fg));
    mix(color(cell.bg));
  }
  return h;
}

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
    if (cell.chars[0] == 0xFFFFFFFFu) {
      ++col;
      continue;
    }
    const Look look = lookOf(cell);
    const int start = col;
    run.clear();
    appendGlyph(run, cell);
    ++col;
    const bool single = cell.width > 1 || cell.chars[0] > 0xFF;
    while (!single && col < kColumns) {
      const VTermScreenCell next = cellAt(line, col);
      if (next.width > 1 || next.chars[0] > 0xFF || next.chars[1] != 0 || !(lookOf(next) == look))
        break;
      appendGlyph(run, next);
      ++col;
    }
    const int cells = single ? std::max(1, int(cell.width)) : col - start;
    const QRect box(start * cellWidth_, 0, cells * cellWidth_, cellHeight_);
    if (look.bg != Qt::black) p.fillRect(box, look.bg);
    if (!run.trimmed().isEmpty()) {
      p.setPen(look.fg);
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
    if (!glyphs_.isEmpty() && !glyphs_.contains(0u)) {
      positions_.resize(glyphs_.size());
      for (qsizetype i = 0; i < glyphs_.size(); ++i) positions_[i] = QPointF(qreal(i) * cellWidth_, 0);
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

TerminalPane::Look TerminalPane::lookOf(const VTermScreenCell& cell) const {
  Look look{toQColor(cell.fg), toQColor(cell.bg), cell.attrs.bold != 0, cell.attrs.underline != 0};
  if (cell.attrs.reverse) std::swap(look.fg, look.bg);
  return look;
}

void TerminalPane::appendGlyph(QString& run, const VTermScreenCell& cell) {
  if (cell.chars[0] == 0) {
    run += QLatin1Char(' ');
    return;
  }
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i]; ++i)
    run += QString::fromUcs4(reinterpret_cast<const char32_t*>(&cell.chars[i]), 1);
}

QColor TerminalPane::toQColor(VTermColor color) const {
  if (!VTERM_COLOR_IS_RGB(&color)) vterm_screen_convert_color_to_rgb(screen_, &color);
  return QColor(color.rgb.red, color.rgb.green, color.rgb.blue);
}

// ---- typing

void TerminalPane::keyPressEvent(QKeyEvent* event) {
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  if (shift && (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown)) {
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->value() + (event->key() == Qt::Key_PageUp ? -1 : 1) * bar->pageStep());
    return;
  }
  // Not every platform turns Ctrl+letter into its control character.
  const int key = event->key();
  if ((event->modifiers() & Qt::ControlModifier) && key >= Qt::Key_At && key <= Qt::Key_Underscore) {
    emit typed(QByteArray(1, char(key - Qt::Key_At)));
    event->accept();
    return;
  }
  const QString text = event->text();
  if (text.isEmpty()) {
    event->ignore();
    return;
  }
  QByteArray bytes;
  for (QChar ch : text) {
    char b;
    if (toBoardByte(ch, b)) bytes.append(b);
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
