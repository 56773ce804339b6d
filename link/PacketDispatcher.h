#pragma once
// Every received packet enters here: tested, decoded into RxPayload and handed to the handler
// registered for its command character. Commands missing from the catalogue are dropped
// undecoded; the catalogue also says when a frame counts as a sign of life.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string_view>

#include "CommandCatalogue.h"
#include "FrameCodec.h"

namespace fk {

// One received frame after decoding.
struct Frame {
  char command;
  std::uint8_t address;  // the address character less 'a'; no consumer depends on it
  // The whole buffer: bytes behind the ones this frame carried keep what earlier frames left.
  const RxPayload& payload;
  std::uint32_t length;  // bytes this frame carried
};

namespace detail {
struct FrameHandlers;
}

// Frames reach a handler for as long as its registration lives: a consumer keeps it as a
// member, so a destroyed consumer is never called. Ending it twice, or after the dispatcher
// is gone, does nothing.
class [[nodiscard]] FrameRegistration {
 public:
  FrameRegistration() = default;
  ~FrameRegistration() { end(); }
  FrameRegistration(FrameRegistration&& other) noexcept;
  FrameRegistration& operator=(FrameRegistration&& other) noexcept;
  FrameRegistration(const FrameRegistration&) = delete;
  FrameRegistration& operator=(const FrameRegistration&) = delete;

  void end();
  bool active() const;

 private:
  friend class PacketDispatcher;
  FrameRegistration(std::weak_ptr<detail::FrameHandlers> handlers, std::uint64_t id)
      : handlers_(std::move(handlers)), id_(id) {}

  std::weak_ptr<detail::FrameHandlers> handlers_;
  std::uint64_t id_ = 0;
};

class PacketDispatcher {
 public:
  using Handler = std::function<void(const Frame& frame)>;

  PacketDispatcher();
  ~PacketDispatcher();
  PacketDispatcher(const PacketDispatcher&) = delete;
  PacketDispatcher& operator=(const PacketDispatcher&) = delete;

  // The newest live registration of a command gets its frames; when it ends, the one before
  // it gets them again, so a consumer that passes through (a version probe, a backup) lends
  // the command without knowing who held it. Only commands the catalogue lists from the board
  // ever arrive. Registering and ending are allowed inside a handler.
  FrameRegistration on(char command, Handler handler);
  // One handler for several commands (the display lines, the parameter sets).
  FrameRegistration on(std::initializer_list<char> commands, Handler handler);
  // Every listener runs, in the order they registered, for each frame the catalogue counts as
  // a sign of life, before or after the frame's handler as the catalogue says.
  FrameRegistration onSignOfLife(std::function<void()> listener);

  // packet: the text between '#' and the carriage return.
  void dispatch(std::string_view packet);

  const RxPayload& rxPayload() const { return rxPayload_; }

 private:
  void signOfLife();

  RxPayload rxPayload_{};
  std::shared_ptr<detail::FrameHandlers> handlers_;
};

}  // namespace fk
