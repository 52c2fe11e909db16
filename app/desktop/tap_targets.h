#pragma once

#include <optional>
#include <string>

#include <glm/glm.hpp>

namespace desktop {

// Where the UI drew the things a finger can press that are no game object
// (a dialog's buttons, the driving pads), by label, so that automation (the
// browser checks) touches them where a player would.
class TapTargets {
 public:
  // ImGui's last item is pressable as `label` this frame.
  static void noteLastItem(const std::string& label);
  // Its rectangle (x, y, width, height in window units) in the last
  // finished frame.
  static std::optional<glm::vec4> find(const std::string& label);
};

}  // namespace desktop
