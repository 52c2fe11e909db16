/*
 * Flattens scene geometry to x and z for a map seen from above. Mesh corners go through their
 * object's world matrix first, while a rail is rebuilt from its piece's position, rotation and box
 * length.
 */
#include "app/road_triangles.h"

#include "engine/game_object.h"
#include "engine/look/mesh_renderer.h"
#include "engine/physics/collider.h"

namespace app {

std::vector<GroundTriangle> groundTriangles(engine::GameObject& root) {
  std::vector<GroundTriangle> out;
  for (engine::MeshRenderer* r : root.getComponentsInChildren<engine::MeshRenderer>()) {
    if (!r->mesh()) continue;
    const glm::mat4 m = r->transform().localToWorldMatrix();
    const engine::Mesh& mesh = *r->mesh();
    // Indices come in threes, and a leftover one or two are ignored: 7 indices give 2 triangles.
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

std::vector<std::pair<glm::vec2, glm::vec2>> railLines(const engine::GameObject& rails) {
  std::vector<std::pair<glm::vec2, glm::vec2>> lines;
  for (engine::Transform* piece : rails.transform().children()) {
    auto* box = piece->gameObject().getComponent<engine::BoxCollider>();
    if (!box) continue;
    // Half the box's length along its own z, turned into the world. An unturned piece at x 10, z
    // 20 with length 4 gives the line (10, 18) to (10, 22).
    const glm::vec3 half = piece->rotation() * glm::vec3(0.0f, 0.0f, box->size().z * 0.5f);
    const glm::vec3 c = piece->position();
    lines.push_back({{c.x - half.x, c.z - half.z}, {c.x + half.x, c.z + half.z}});
  }
  return lines;
}

}  // namespace app
