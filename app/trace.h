#pragma once

#include <cstdio>
#include <string>

namespace app {

// The run's readable trace: "<game seconds> <kind> <details>", one line per
// notable thing, to stdout or to a file of its own. Control bytes in the
// details are escaped, so a typed name cannot drive the terminal.
class Trace {
 public:
  explicit Trace(bool enabled) : enabled_(enabled) {}
  ~Trace();
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;

  // Sends the lines to this file from now on (and turns the trace on);
  // false with the reason when it cannot be opened.
  bool toFile(const std::string& path, std::string* error);
  bool enabled() const { return enabled_; }
  void line(double gameTime, const std::string& kind, const std::string& details) const;

 private:
  bool enabled_;
  std::FILE* file_ = nullptr;
};

}  // namespace app
