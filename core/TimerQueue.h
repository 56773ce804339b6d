#pragma once
// Scheduled calls of a Clock, in order of due time, then of scheduling.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>

namespace fk {

class TimerQueue {
 public:
  using Id = std::uint64_t;

  Id add(std::int64_t dueUs, std::function<void()> fn) {
    const Id id = nextId_++;
    calls_.emplace(Key{dueUs, id}, std::move(fn));
    dueOf_.emplace(id, dueUs);
    return id;
  }
  void cancel(Id id) {
    auto it = dueOf_.find(id);
    if (it == dueOf_.end()) return;
    calls_.erase(Key{it->second, id});
    dueOf_.erase(it);
  }
  bool empty() const { return calls_.empty(); }
  std::size_t size() const { return calls_.size(); }
  std::int64_t firstDueUs() const { return calls_.begin()->first.first; }
  Id firstId() const { return calls_.begin()->first.second; }
  Id nextId() const { return nextId_; }

  struct Due {
    std::int64_t dueUs;
    std::function<void()> fn;
  };
  // Takes the first call out if it is due by limitUs and was scheduled before id
  // `before` (0: any).
  std::optional<Due> takeDue(std::int64_t limitUs, Id before = 0) {
    if (calls_.empty()) return std::nullopt;
    auto first = calls_.begin();
    if (first->first.first > limitUs || (before != 0 && first->first.second >= before))
      return std::nullopt;
    auto node = calls_.extract(first);
    dueOf_.erase(node.key().second);
    return Due{node.key().first, std::move(node.mapped())};
  }

 private:
  using Key = std::pair<std::int64_t, Id>;
  std::map<Key, std::function<void()>> calls_;
  std::map<Id, std::int64_t> dueOf_;
  Id nextId_ = 1;
};

}  // namespace fk
