#pragma once

#include <utility>

#include "engine/runtime.h"

namespace engine {

// The runtime's facility of type Find, created as a Make on first use. Per-
// runtime state (mixer, animators, sky, text metrics) lives this way so a
// fresh runtime starts clean.
template <class Find, class Make = Find, class... Args>
Find& perRuntime(Runtime& runtime, Args&&... args) {
  if (Find* found = runtime.system<Find>()) return *found;
  return runtime.addSystem<Make>(std::forward<Args>(args)...);
}

}  // namespace engine
