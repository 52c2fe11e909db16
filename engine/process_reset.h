#pragma once

#include <functional>

namespace engine {

// Class-wide values of the game register a reset here, so every new runtime
// (a test, a new process) starts from their documented initial values.
class ProcessReset {
 public:
  static void add(std::function<void()> reset);
  static void resetAll();
};

// Registers at static-initialisation time: `static ProcessResetEntry r([] { x = 0; });`
struct ProcessResetEntry {
  explicit ProcessResetEntry(std::function<void()> reset) { ProcessReset::add(std::move(reset)); }
};

}  // namespace engine
