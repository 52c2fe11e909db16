#pragma once

#include <cstdio>
#include <string>

namespace app {

// The run's readable trace: "<game seconds> <kind> <details>", one line per
// notable thing, to stdout.
class Trace {
 public:
  explicit Trace(bool enabled) : enabled_(enabled) {}
  bool enabled() const { return enabled_; }
  void line(double gameTime, const std::string& kind, const std::string& details) const;

 private:
  bool enabled_;
};

}  // namespace app
