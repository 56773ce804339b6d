#include "VtInputFilter.h"

namespace fk {

namespace {
bool endsSequence(unsigned char u) { return u == 0x1B || u == 0x18 || u == 0x1A; }  // ESC CAN SUB
bool isActingControl(unsigned char u) { return u < 0x20 && u != 0x00 && !endsSequence(u); }
}  // namespace

void VtInputFilter::feed(const char* data, std::size_t count, QByteArray& out) {
  for (std::size_t i = 0; i < count; ++i) {
    const char c = data[i];
    const auto u = static_cast<unsigned char>(c);
    switch (state_) {
      case State::Text:
        if (u == 0x1B) {
          held_ = QByteArray(1, c);
          separators_ = 0;
          state_ = State::Escape;
        } else {
          out.append(c);
        }
        break;
      case State::Escape:
        if (c == '[') {
          held_.append(c);
          state_ = State::Csi;
        } else if (endsSequence(u)) {
          flushThenText(c, out);
        } else if (isActingControl(u)) {
          out.append(c);
        } else if (u >= 0x30 && u <= 0x7E) {
          emitHeld(out);
          out.append(c);
          state_ = State::Text;
        } else {
          hold(c, out);  // intermediate, NUL, DEL or a byte above 0x7F: still an escape
        }
        break;
      case State::Csi:
        if (endsSequence(u)) {
          // A new escape, CAN or SUB ends the sequence unfinished: it was no repeat.
          flushThenText(c, out);
        } else if (isActingControl(u)) {
          // Other control codes act in the middle of a sequence, which goes on.
          out.append(c);
        } else if (u >= 0x40 && u <= 0x7E) {
          if (c != 'b' && separators_ < kMaxArguments) {
            emitHeld(out);
            out.append(c);
          } else {
            drop(out);
          }
          state_ = State::Text;
        } else {
          if (c == ';' || c == ':') ++separators_;
          hold(c, out);
        }
        break;
      case State::Discard:
        if (endsSequence(u)) {
          state_ = State::Text;
          feed(&c, 1, out);
        } else if (isActingControl(u)) {
          out.append(c);
        } else if (u >= 0x40 && u <= 0x7E) {
          state_ = State::Text;
        }
        break;
    }
  }
}

void VtInputFilter::hold(char c, QByteArray& out) {
  if (held_.size() < kMaxHeld) {
    held_.append(c);
    return;
  }
  drop(out);
  state_ = State::Discard;
}

void VtInputFilter::emitHeld(QByteArray& out) {
  out.append(held_);
  held_.clear();
  openBefore_ = false;  // its ESC ended whatever libvterm was still in
}

void VtInputFilter::drop(QByteArray& out) {
  held_.clear();
  // The dropped ESC would have ended a sequence let through unfinished before it; without
  // it libvterm would take the next text as that sequence's end. CAN ends it and does
  // nothing else.
  if (openBefore_) out.append('\x18');
  openBefore_ = false;
}

void VtInputFilter::flushThenText(char c, QByteArray& out) {
  // libvterm takes the arguments in as they come, so an unfinished sequence counts too.
  if (separators_ < kMaxArguments) {
    emitHeld(out);
    openBefore_ = c == '\x1b';  // CAN and SUB end it themselves
  } else {
    drop(out);
  }
  state_ = State::Text;
  feed(&c, 1, out);
}

}  // namespace fk
