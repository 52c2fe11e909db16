/*
 * Installs a log sink that appends lines to a vector, which the level count and substring search
 * scan.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/runtime.h"

namespace tumblo::test {

// Collects the runtime's log lines for assertions.
class LogCapture {
 public:
  explicit LogCapture(engine::Runtime& runtime) {
    // The sink captures this, so the object must stay in place while the runtime can log.
    runtime.log().setSink([this](engine::LogLevel level, std::string_view line) {
      // Copied, since a string_view doesn't own its text.
      lines.push_back({level, std::string(line)});
    });
  }
  struct Line {
    engine::LogLevel level;
    std::string text;
  };
  std::vector<Line> lines;

  int count(engine::LogLevel level) const {
    int n = 0;
    // A matching level adds 1, another 0.
    for (const auto& l : lines) n += l.level == level;
    return n;
  }
  bool contains(const std::string& fragment) const {
    for (const auto& l : lines) {
      if (l.text.find(fragment) != std::string::npos) return true;
    }
    return false;
  }
};

}  // namespace tumblo::test
