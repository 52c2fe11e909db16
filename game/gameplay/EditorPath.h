#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/behaviour.h"
#include "engine/ref.h"
#include "engine/transform.h"

namespace game {

// A waypoint path laid out as the children of its object. The list is
// rebuilt by the editor's drawing pass and kept with the scene; the game
// follows the list as stored.
class EditorPath : public engine::Behaviour {
 public:
  glm::vec4 rayColor{1.0f, 1.0f, 1.0f, 1.0f};
  std::vector<engine::Ref<engine::Transform>> path_objs;
  std::vector<engine::Ref<engine::Transform>> theArray;

  // The editor's drawing pass: rebuilds path_objs from the active subtree
  // (this object excluded). A scene builder calls it once to store the path.
  void OnDrawGizmos();
};

}  // namespace game
