#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace adsdk {

// A list of handlers an ad raises ("ad.onAdClosed += handler"). Handlers added
// or removed while the event is being raised take effect from the next raise.
template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  using Token = std::uint64_t;

  Token add(Handler handler) {
    if (!handler) return 0;
    handlers_.push_back({++lastToken_, std::move(handler)});
    return lastToken_;
  }
  void remove(Token token) {
    std::erase_if(handlers_, [token](const Entry& e) { return e.token == token; });
  }
  void clear() { handlers_.clear(); }
  Event& operator+=(Handler handler) {
    add(std::move(handler));
    return *this;
  }
  std::size_t size() const { return handlers_.size(); }
  bool empty() const { return handlers_.empty(); }

  void raise(Args... args) const {
    const auto snapshot = handlers_;
    for (const auto& entry : snapshot) entry.handler(args...);
  }

 private:
  struct Entry {
    Token token;
    Handler handler;
  };
  std::vector<Entry> handlers_;
  Token lastToken_ = 0;
};

}  // namespace adsdk
