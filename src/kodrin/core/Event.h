// A small multicast event: handlers run on the raising thread in subscription order. Raising
// iterates over a snapshot, so a handler may unsubscribe itself (or others) while it runs.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Kodrin {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  using Token = std::uint64_t;

  Token add(Handler handler) {
    Token t = ++lastToken_;
    handlers_.emplace_back(t, std::move(handler));
    return t;
  }

  bool remove(Token token) {
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it)
      if (it->first == token) {
        handlers_.erase(it);
        return true;
      }
    return false;
  }

  bool empty() const noexcept { return handlers_.empty(); }
  std::size_t size() const noexcept { return handlers_.size(); }

  void raise(Args... args) const {
    if (handlers_.empty()) return;
    auto snapshot = handlers_;
    for (auto& h : snapshot)
      if (h.second) h.second(args...);
  }

 private:
  std::vector<std::pair<Token, Handler>> handlers_;
  Token lastToken_ = 0;
};

}  // namespace Kodrin
