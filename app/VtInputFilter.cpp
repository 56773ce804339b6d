#include "VtInputFilter.h"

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
        } else {
          flushThenText(c, out);
        }
        break;
      case State::Csi:
        if (u == 0x1B || u == 0x18 || u == 0x1A) {
          // A new escape, CAN or SUB ends the sequence unfinished: it was no repeat.
          flushThenText(c, out);
        } else if (u < 0x20) {
          // Other control codes act in the middle of a sequence, which goes on.
          out.append(c);
        } else if (u >= 0x40 && u <= 0x7E) {
          if (c != 'b' && separators_ < kMaxArguments) out.append(held_).append(c);
          held_.clear();
          state_ = State::Text;
        } else {
          if (c == ';' || c == ':') ++separators_;
          held_.append(c);
        }
        break;
    }
  }
}

void VtInputFilter::flushThenText(char c, QByteArray& out) {
  // libvterm takes the arguments in as they come, so an unfinished sequence counts too.
  if (separators_ < kMaxArguments) out.append(held_);
  held_.clear();
  state_ = State::Text;
  feed(&c, 1, out);
}
