#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/log.h"

namespace engine {

// A list of listeners raised together, each carrying the name it was bound
// by in the scene ("Main_Menu_Buttons:start") so tools can find and report
// them. A throwing listener is logged and the rest still run.
template <class... Args>
class Event {
 public:
  using Callback = std::function<void(Args...)>;
  struct Listener {
    Callback call;
    std::string bindingName;
  };

  void addListener(Callback call, std::string bindingName = "") {
    if (!call) {
      Log::warning("event: ignored an empty listener '" + bindingName + "'");
      return;
    }
    listeners_.push_back({std::move(call), std::move(bindingName)});
  }
  void removeAllListeners() { listeners_.clear(); }
  // Removes the listeners bound by this name; returns how many went.
  int removeListeners(std::string_view bindingName) {
    const auto before = listeners_.size();
    std::erase_if(listeners_, [&](const Listener& l) { return l.bindingName == bindingName; });
    return static_cast<int>(before - listeners_.size());
  }

  // Listeners added or removed while raising take effect from the next raise.
  void invoke(Args... args) const {
    const std::vector<Listener> snapshot = listeners_;
    for (const Listener& l : snapshot) {
      try {
        l.call(args...);
      } catch (const std::exception& e) {
        report(l, e.what());
      } catch (...) {
        report(l, "unknown exception");
      }
    }
  }

  int listenerCount() const { return static_cast<int>(listeners_.size()); }
  bool empty() const { return listeners_.empty(); }
  bool hasBinding(std::string_view bindingName) const {
    for (const Listener& l : listeners_) {
      if (l.bindingName == bindingName) return true;
    }
    return false;
  }
  const std::vector<Listener>& listeners() const { return listeners_; }

 private:
  static void report(const Listener& l, const char* what) {
    const std::string name = l.bindingName.empty() ? "<unnamed>" : l.bindingName;
    Log::report(LogLevel::Error, "event listener '" + name + "' threw: " + what);
  }

  std::vector<Listener> listeners_;
};

}  // namespace engine
