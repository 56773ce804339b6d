/*
 * Passes each valid board packet to one handler and tells the sign-of-life listeners about it. The
 * callbacks live in a FrameHandlers object that the dispatcher owns; a FrameRegistration holds
 * only a weak pointer and an id, so either may go first. dispatch counts its nesting depth while
 * it calls out. Registrations ended meanwhile are marked, and the outermost dispatch sweeps them
 * out as it leaves.
 */
#include "PacketDispatcher.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace fk {
namespace detail {

// Shared with the registrations, so that one ending after the dispatcher finds it gone. Each
// list is in registration order. An entry lives on its own heap cell, so a handler stays where
// it is while it runs; an entry that ends during a dispatch is only marked (id 0) and erased
// once the outermost dispatch is over.
struct FrameHandlers {
  struct Entry {
    std::uint64_t id;
    PacketDispatcher::Handler handler;
  };
  struct Listener {
    std::uint64_t id;
    std::function<void()> listener;
  };

  // Indexed by the character code; on() skips characters from 128 up.
  std::array<std::vector<std::unique_ptr<Entry>>, 128> byCommand;
  std::vector<std::unique_ptr<Listener>> signOfLife;
  // Starts at 1 because 0 stands for an ended entry and for an empty registration.
  std::uint64_t nextId = 1;
  int dispatching = 0;  // a handler that lets events run may start a nested dispatch
  bool marked = false;

  // Walks every list, since one registration for several commands has an entry under each of them
  // with the same id.
  void remove(std::uint64_t id) {
    const auto drop = [this, id](auto& list) {
      for (auto& e : list)
        if (e->id == id) e->id = 0;
      if (dispatching == 0) std::erase_if(list, [](const auto& e) { return e->id == 0; });
    };
    for (auto& list : byCommand) drop(list);
    drop(signOfLife);
    if (dispatching > 0) marked = true;
  }
  void eraseMarked() {
    const auto ended = [](const auto& e) { return e->id == 0; };
    for (auto& list : byCommand) std::erase_if(list, ended);
    std::erase_if(signOfLife, ended);
    marked = false;
  }
  // 0 is ruled out first, or an entry marked as ended would match an empty registration.
  bool holds(std::uint64_t id) const {
    if (id == 0) return false;
    const auto has = [id](const auto& list) {
      return std::any_of(list.begin(), list.end(), [id](const auto& e) { return e->id == id; });
    };
    return has(signOfLife) || std::any_of(byCommand.begin(), byCommand.end(), has);
  }
};

}  // namespace detail

FrameRegistration::FrameRegistration(FrameRegistration&& other) noexcept
    : handlers_(std::move(other.handlers_)), id_(std::exchange(other.id_, 0)) {}

// The old registration ends before the new one is taken over. Without the self test, assigning an
// object to itself would end it.
FrameRegistration& FrameRegistration::operator=(FrameRegistration&& other) noexcept {
  if (this != &other) {
    end();
    handlers_ = std::move(other.handlers_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

// lock() yields nothing once the dispatcher is gone. Clearing both members makes a second call
// find nothing to remove.
void FrameRegistration::end() {
  if (auto handlers = handlers_.lock(); handlers && id_ != 0) handlers->remove(id_);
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
  // An id is used up even for an empty handler; no entry carries it then, so active() returns
  // false.
  const std::uint64_t id = handlers_->nextId++;
  if (handler)
    for (char command : commands) {
      // Where char is signed, a code from 128 up would otherwise be negative and become a huge
      // index.
      const auto c = static_cast<unsigned char>(command);
      if (c < handlers_->byCommand.size())
        handlers_->byCommand[c].push_back(std::make_unique<detail::FrameHandlers::Entry>(
            detail::FrameHandlers::Entry{id, handler}));
    }
  return {handlers_, id};
}

FrameRegistration PacketDispatcher::onSignOfLife(std::function<void()> listener) {
  const std::uint64_t id = handlers_->nextId++;
  if (listener)
    handlers_->signOfLife.push_back(std::make_unique<detail::FrameHandlers::Listener>(
        detail::FrameHandlers::Listener{id, std::move(listener)}));
  return {handlers_, id};
}

void PacketDispatcher::signOfLife() {
  // Those that register now hear the next frame.
  const auto& list = handlers_->signOfLife;
  // The loop goes by index because a listener that registers another may make the vector move its
  // storage. The list cannot shrink meanwhile, as dispatch holds the depth count above 0.
  const std::size_t count = list.size();
  for (std::size_t i = 0; i < count; ++i) {
    detail::FrameHandlers::Listener* l = list[i].get();
    if (l->id != 0) l->listener();
  }
}

void PacketDispatcher::dispatch(std::string_view p) {
  if (!CheckFrame(p)) return;
  const char c = p[1];
  const auto info = FindCommand(c, Direction::FromBoard);
  if (!info) return;
  // The frame refers to the one member buffer, which a nested dispatch overwrites; a handler that
  // lets events run must copy what it needs first.
  const Frame frame{c, static_cast<std::uint8_t>(p[0] - 'a'), rxPayload_,
                    DecodePayload(p, rxPayload_)};

  detail::FrameHandlers& h = *handlers_;
  // Counts in a destructor so that the depth also drops when a handler throws.
  struct Running {
    detail::FrameHandlers& h;
    explicit Running(detail::FrameHandlers& handlers) : h(handlers) { ++h.dispatching; }
    ~Running() {
      if (--h.dispatching == 0 && h.marked) h.eraseMarked();
    }
  } running{h};

  if (info->signOfLife == SignOfLife::Before) signOfLife();
  const auto& list = h.byCommand[static_cast<unsigned char>(c)];
  // Backwards, because the newest registration stands last.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    detail::FrameHandlers::Entry* e = it->get();
    if (e->id == 0) continue;
    e->handler(frame);
    // Leaving here also avoids touching the iterator again, which a registration made inside the
    // handler may have invalidated.
    break;
  }
  // Reached even when no handler is registered for the command.
  if (info->signOfLife == SignOfLife::After) signOfLife();
}

}  // namespace fk
