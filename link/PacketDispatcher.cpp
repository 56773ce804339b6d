#include "PacketDispatcher.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace fk {
namespace detail {

// Shared with the registrations, so that one ending after the dispatcher finds it gone.
// Each list is in registration order (ids rise); a handler is held by a shared_ptr so that
// it outlives a registration that ends while it runs.
struct FrameHandlers {
  struct Entry {
    std::uint64_t id;
    std::shared_ptr<const PacketDispatcher::Handler> handler;
  };
  struct Listener {
    std::uint64_t id;
    std::shared_ptr<const std::function<void()>> listener;
  };

  std::array<std::vector<Entry>, 128> byCommand;
  std::vector<Listener> signOfLife;
  std::uint64_t nextId = 1;

  void remove(std::uint64_t id) {
    for (auto& list : byCommand) std::erase_if(list, [id](const Entry& e) { return e.id == id; });
    std::erase_if(signOfLife, [id](const Listener& l) { return l.id == id; });
  }
  bool holds(std::uint64_t id) const {
    const auto has = [id](const auto& list) {
      return std::any_of(list.begin(), list.end(), [id](const auto& e) { return e.id == id; });
    };
    return has(signOfLife) || std::any_of(byCommand.begin(), byCommand.end(), has);
  }
};

}  // namespace detail

FrameRegistration::FrameRegistration(FrameRegistration&& other) noexcept
    : handlers_(std::move(other.handlers_)), id_(std::exchange(other.id_, 0)) {}

FrameRegistration& FrameRegistration::operator=(FrameRegistration&& other) noexcept {
  if (this != &other) {
    end();
    handlers_ = std::move(other.handlers_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

void FrameRegistration::end() {
  if (auto handlers = handlers_.lock()) handlers->remove(id_);
  handlers_.reset();
  id_ = 0;
}

bool FrameRegistration::active() const {
  const auto handlers = handlers_.lock();
  return handlers && handlers->holds(id_);
}

PacketDispatcher::PacketDispatcher() : handlers_(std::make_shared<detail::FrameHandlers>()) {}

PacketDispatcher::~PacketDispatcher() = default;

FrameRegistration PacketDispatcher::on(char command, Handler handler) {
  return on({command}, std::move(handler));
}

FrameRegistration PacketDispatcher::on(std::initializer_list<char> commands, Handler handler) {
  const std::uint64_t id = handlers_->nextId++;
  if (handler) {
    auto shared = std::make_shared<const Handler>(std::move(handler));
    for (char command : commands) {
      const auto c = static_cast<unsigned char>(command);
      if (c < handlers_->byCommand.size()) handlers_->byCommand[c].push_back({id, shared});
    }
  }
  return {handlers_, id};
}

FrameRegistration PacketDispatcher::onSignOfLife(std::function<void()> listener) {
  const std::uint64_t id = handlers_->nextId++;
  if (listener)
    handlers_->signOfLife.push_back(
        {id, std::make_shared<const std::function<void()>>(std::move(listener))});
  return {handlers_, id};
}

void PacketDispatcher::signOfLife() {
  // By id, so that listeners that end or start others while they run are neither skipped nor
  // called twice; one that registers now hears the next frame.
  const std::uint64_t last = handlers_->nextId;
  std::uint64_t after = 0;
  for (;;) {
    const auto& list = handlers_->signOfLife;
    const auto next = std::find_if(list.begin(), list.end(), [after](const auto& l) {
      return l.id > after;
    });
    if (next == list.end() || next->id >= last) return;
    after = next->id;
    const auto listener = next->listener;
    (*listener)();
  }
}

void PacketDispatcher::dispatch(std::string_view p) {
  if (!CheckFrame(p)) return;
  const char c = p[1];
  const auto info = FindCommand(c, Direction::FromBoard);
  if (!info) return;
  const Frame frame{c, static_cast<std::uint8_t>(p[0] - 'a'), rxPayload_,
                    DecodePayload(p, rxPayload_)};

  if (info->signOfLife == SignOfLife::Before) signOfLife();
  const auto& list = handlers_->byCommand[static_cast<unsigned char>(c)];
  if (!list.empty()) {
    const auto handler = list.back().handler;
    (*handler)(frame);
  }
  if (info->signOfLife == SignOfLife::After) signOfLife();
}

}  // namespace fk
