#pragma once
// Cuts frames out of the received byte stream: everything between '#' and the next
// carriage return is one packet. A packet that grows to 1024 characters without its end
// is dropped.
#include <array>
#include <cstddef>
#include <functional>
#include <string_view>

namespace fk {

class FrameReceiver {
 public:
  static constexpr std::size_t kCapacity = 1024;
  using PacketHandler = std::function<void(std::string_view)>;

  void setHandler(PacketHandler handler) { handler_ = std::move(handler); }
  void feed(const char* data, std::size_t count);
  void reset() {
    collecting_ = false;
    length_ = 0;
  }

 private:
  PacketHandler handler_;
  std::array<char, kCapacity> buffer_{};
  std::size_t length_ = 0;
  bool collecting_ = false;
};

}  // namespace fk
