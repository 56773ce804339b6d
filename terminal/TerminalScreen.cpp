#include "TerminalScreen.h"

#include <algorithm>
#include <cstring>

#include "core/Cp1252.h"

namespace fk {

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
char16_t fromBoardByte(std::uint8_t b) {
  return static_cast<char16_t>(fk::cp1252::ToUnicode(b, fk::cp1252::Unassigned::Replacement));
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

bool isUtf8Continuation(char c) { return (std::uint8_t(c) & 0xC0) == 0x80; }

void dropOutput(const char*, size_t, void*) {}

}  // namespace

TerminalScreen::TerminalScreen(QObject* parent) : QObject(parent) {
  vt_ = vterm_new(kRows, kColumns);
  vterm_set_utf8(vt_, 1);
  // Answers to the board's queries would be bytes the user never typed.
  vterm_output_set_callback(vt_, &dropOutput, nullptr);
  screen_ = vterm_obtain_screen(vt_);
  static const VTermScreenCallbacks callbacks = {
      &TerminalScreen::onDamage,     nullptr,
      &TerminalScreen::onMoveCursor, &TerminalScreen::onSetTermProp,
      &TerminalScreen::onBell,       nullptr,
      &TerminalScreen::onPushLine,   nullptr};
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  vterm_screen_set_damage_merge(screen_, VTERM_DAMAGE_SCROLL);
  VTermColor white, black;
  vterm_color_rgb(&white, 255, 255, 255);
  vterm_color_rgb(&black, 0, 0, 0);
  vterm_state_set_default_colors(vterm_obtain_state(vt_), &white, &black);
  vterm_screen_reset(screen_, 1);

  drainTimer_.setSingleShot(true);
  connect(&drainTimer_, &QTimer::timeout, this, &TerminalScreen::drain);
}

TerminalScreen::~TerminalScreen() { vterm_free(vt_); }

// ---- writing

void TerminalScreen::feedReceived(const char* data, std::size_t count) {
  QByteArray passed;
  passed.reserve(qsizetype(count));
  inputFilter_.feed(data, count, passed);
  QByteArray utf8;
  utf8.reserve(passed.size() + 16);
  for (const char c : passed) appendUtf8(utf8, fromBoardByte(std::uint8_t(c)));
  write(utf8);
}

void TerminalScreen::writeText(const QString& text) { write(printable(text).toUtf8()); }

void TerminalScreen::setColor(fk::TermColor color) {
  const auto rgb = static_cast<std::uint32_t>(color);
  write(QStringLiteral("\x1b[38;2;%1;%2;%3m")
            .arg((rgb >> 16) & 0xFF)
            .arg((rgb >> 8) & 0xFF)
            .arg(rgb & 0xFF)
            .toLatin1());
}

void TerminalScreen::clear() {
  drainAll();
  if (!scrollback_.empty()) {
    poppedOff_ += int(scrollback_.size());
    scrollback_.clear();
  }
  write(QByteArrayLiteral("\x1b[2J\x1b[H"));
  drainAll();
}

// A board streams frames in many small batches; the screen is brought up to date in one
// go at most ten times a second, which is as fast as a reader follows streaming text. A
// lone echo after a quiet spell is shown at once.
void TerminalScreen::write(const QByteArray& utf8) {
  // Logged as it comes in, so the stamps are the arrival times and a flood the screen has to
  // drop is still logged whole.
  if (log_ && !log_->append(utf8.constData(), utf8.size())) logBroke();
  pending_.append(utf8);
  if (pendingBytes() > kMaxPending) dropOldest();
  if (drainTimer_.isActive()) return;
  const qint64 sinceLast = sinceDrain_.isValid() ? sinceDrain_.elapsed() : kDrainIntervalMs;
  drainTimer_.start(int(std::max<qint64>(0, kDrainIntervalMs - sinceLast)));
}

// Keeps the newer half, so a flood does not pay for moving the queue with every batch. What
// is kept starts with a whole line where one starts soon, else with a whole character.
void TerminalScreen::dropOldest() {
  constexpr qsizetype kLookForLine = 1024;
  qsizetype cut = pending_.size() - kMaxPending / 2;
  const qsizetype lineEnd = pending_.indexOf('\n', cut);
  if (lineEnd >= 0 && lineEnd - cut < kLookForLine) cut = lineEnd + 1;
  while (cut < pending_.size() && isUtf8Continuation(pending_[cut])) ++cut;
  const auto dropped = std::uint64_t(cut - pendingPos_);
  droppedUnmarked_ += dropped;
  droppedTotal_ += dropped;
  pending_.remove(0, cut);
  pendingPos_ = 0;
}

void TerminalScreen::drain() {
  sinceDrain_.start();
  feedSlices(kDrainBytes);
  // The rest follows once the events that came in meanwhile (the board's frames, the
  // debug tick, the user) have run.
  if (pendingBytes() > 0) drainTimer_.start(0);
}

void TerminalScreen::drainAll() {
  drainTimer_.stop();
  sinceDrain_.start();
  do feedSlices(kDrainBytes);
  while (pendingBytes() > 0);
}

void TerminalScreen::feedSlices(qsizetype budget) {
  if (droppedUnmarked_ > 0) {
    // Cancels a sequence the cut left open, and stands on a line of its own.
    const QByteArray mark =
        "\x18\r\n\x1b[7m" +
        tr("<<< %1 Bytes verworfen, das Terminal kam nicht mit >>>").arg(droppedUnmarked_).toUtf8() +
        "\x1b[27m\r\n";
    droppedUnmarked_ = 0;
    input(mark.constData(), mark.size());
  }
  while (budget > 0 && pendingBytes() > 0) {
    const qsizetype n = std::min({kSliceBytes, budget, pendingBytes()});
    input(pending_.constData() + pendingPos_, n);
    pendingPos_ += n;
    budget -= n;
  }
  if (pendingPos_ == pending_.size()) {
    pending_.clear();
    pendingPos_ = 0;
  } else if (pendingPos_ > pending_.size() / 2) {
    pending_.remove(0, pendingPos_);
    pendingPos_ = 0;
  }
  vterm_screen_flush_damage(screen_);
  if (pushed_ > 0 || poppedOff_ > 0) {
    const int pushed = pushed_, popped = poppedOff_;
    pushed_ = poppedOff_ = 0;
    emit scrolled(pushed, popped);
  }
  if (damaged_) {
    damaged_ = false;
    emit damaged();
  }
}

void TerminalScreen::input(const char* data, qsizetype count) {
  vterm_input_write(vt_, data, std::size_t(count));
}

// ---- libvterm callbacks

int TerminalScreen::onDamage(VTermRect, void* user) {
  static_cast<TerminalScreen*>(user)->damaged_ = true;
  return 1;
}

int TerminalScreen::onMoveCursor(VTermPos pos, VTermPos, int visible, void* user) {
  auto* self = static_cast<TerminalScreen*>(user);
  self->cursor_ = pos;
  self->cursorVisible_ = visible != 0;
  self->damaged_ = true;
  return 1;
}

int TerminalScreen::onSetTermProp(VTermProp prop, VTermValue* val, void* user) {
  auto* self = static_cast<TerminalScreen*>(user);
  if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible_ = val->boolean != 0;
  return 1;
}

int TerminalScreen::onBell(void* user) {
  emit static_cast<TerminalScreen*>(user)->bell();
  return 1;
}

int TerminalScreen::onPushLine(int cols, const VTermScreenCell* cells, void* user) {
  auto* self = static_cast<TerminalScreen*>(user);
  self->scrollback_.emplace_back(cells, cells + cols);
  ++self->pushed_;
  if (self->scrollback_.size() > kScrollbackLines) {
    self->scrollback_.pop_front();
    ++self->poppedOff_;
  }
  return 1;
}

// ---- reading

VTermScreenCell TerminalScreen::cellAt(int line, int col) const {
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

QString TerminalScreen::lineText(int line, int fromCol, int toCol) const {
  QString text;
  for (int col = std::max(0, fromCol); col < std::min(toCol, int(kColumns)); ++col) {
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

QString TerminalScreen::allText() const {
  int last = totalLines() - 1;
  while (last >= 0 && lineText(last).isEmpty()) --last;
  QString text;
  for (int line = 0; line <= last; ++line) text += lineText(line) + QLatin1Char('\n');
  return text;
}

std::uint32_t TerminalScreen::rgb(VTermColor color) const {
  if (!VTERM_COLOR_IS_RGB(&color)) vterm_screen_convert_color_to_rgb(screen_, &color);
  return (std::uint32_t(color.rgb.red) << 16) | (std::uint32_t(color.rgb.green) << 8) |
         color.rgb.blue;
}

// ---- log

bool TerminalScreen::startLog(const QString& path, QString* error) {
  auto log = std::make_unique<TerminalLog>(logClock_);
  if (!log->open(path, error)) return false;
  log_ = std::move(log);
  return true;
}

void TerminalScreen::stopLog() {
  if (log_ && !log_->close()) logBroke();
  log_.reset();
}

// The log is gone before the message is written, so the message cannot fail again.
void TerminalScreen::logBroke() {
  const QString path = log_->path(), reason = log_->error();
  log_.reset();
  fk::WriteColored(
      *this, fk::TermColor::LightRed,
      tr("\n\rFEHLER: Protokoll beendet, Datei nicht schreibbar: %1\n\r%2\n\r").arg(path, reason));
  emit logFailed(path, reason);
}

}  // namespace fk
