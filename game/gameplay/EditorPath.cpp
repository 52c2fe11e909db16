#include "game/gameplay/EditorPath.h"

#include "engine/game_object.h"

namespace game {

namespace {
void listActive(engine::Transform& t, std::vector<engine::Ref<engine::Transform>>& out) {
  if (!t.gameObject().activeSelf()) return;
  out.emplace_back(t);
  for (engine::Transform* child : t.children()) listActive(*child, out);
}
}  // namespace

void EditorPath::OnDrawGizmos() {
  theArray.clear();
  listActive(transform(), theArray);
  path_objs.clear();
  for (auto& t : theArray) {
    if (t.get() != &transform()) path_objs.push_back(t);
  }
  // Lines and wire spheres between the waypoints are the editor's to draw.
}

}  // namespace game
