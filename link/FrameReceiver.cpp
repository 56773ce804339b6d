#include "FrameReceiver.h"

#include <algorithm>

namespace fk {

void FrameReceiver::feed(const char* data, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const char c = data[i];
    if (!collecting_) {
      if (c == '#') {
        collecting_ = true;
        length_ = 0;
      }
      continue;
    }
    if (c == '\r') {
      collecting_ = false;
      // The handler may feed further bytes (a reply sent from inside it lets events run),
      // so hand over a copy of the packet's length and start afresh first.
      const std::size_t n = length_;
      length_ = 0;
      std::array<char, kCapacity> packet;
      std::copy_n(buffer_.begin(), n, packet.begin());
      if (handler_) handler_(std::string_view(packet.data(), n));
      continue;
    }
    buffer_[length_++] = c;
    if (length_ >= kCapacity) {
      collecting_ = false;
      length_ = 0;
    }
  }
}

}  // namespace fk
