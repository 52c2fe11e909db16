#include "app/road_triangles.h"

#include "engine/game_object.h"
#include "engine/look/mesh_renderer.h"

namespace app {

std::vector<GroundTriangle> groundTriangles(engine::GameObject& root) {
  std::vector<GroundTriangle> out;
  for (engine::MeshRenderer* r : root.getComponentsInChildren<engine::MeshRenderer>()) {
    if (!r->mesh()) continue;
    const glm::mat4 m = r->transform().localToWorldMatrix();
    const engine::Mesh& mesh = *r->mesh();
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
      GroundTriangle tri;
      bool inside = true;
      for (std::size_t k = 0; k < 3; ++k) {
        const std::size_t v = mesh.indices[i + k];
        // A mesh whose index names no vertex is skipped there, not read past its end.
        inside = inside && v < mesh.vertices.size();
        if (!inside) break;
        const glm::vec4 p = m * glm::vec4(mesh.vertices[v].position, 1.0f);
        tri[k] = {p.x, p.z};
      }
      if (inside) out.push_back(tri);
    }
  }
  return out;
}

}  // namespace app
