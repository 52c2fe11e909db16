#pragma once

#include <optional>
#include <string>

#include <glm/glm.hpp>

namespace web {

// What Dear ImGui drew last frame that a finger can press, by its label
// ("Close ad", "Accept"): ImGui tells us of every item through its
// automation hooks, which the browser build switches on. The page's checks
// use it to find where to touch.
class UiItems {
 public:
  // Starts listening on the current ImGui context.
  static void enable();
  // The item's rectangle (x, y, width, height, in window units) in the last
  // finished frame.
  static std::optional<glm::vec4> find(const std::string& label);
};

}  // namespace web
