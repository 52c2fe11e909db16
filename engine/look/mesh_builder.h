#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/look/mesh.h"

namespace engine {

// Builds one mesh out of simple solids, each placed by the current transform
// (set before adding it). Solids are centred on their local origin.
class MeshBuilder {
 public:
  static constexpr int kDefaultSegments = 16;

  void setTransform(const glm::mat4& local);
  const glm::mat4& transform() const { return transform_; }

  // A box of the given full size; UVs run 0..1 across each face.
  void box(const glm::vec3& size);
  // A box whose edges and corners are rounded by `radius` (kept within half
  // the smallest side), with `segments` steps per quarter round.
  void roundedBox(const glm::vec3& size, float radius, int segments = 3);
  // A Y-axis cylinder `height` tall; caps optional (a pipe has none).
  void cylinder(float radius, float height, int segments = kDefaultSegments, bool caps = true);
  void sphere(float radius, int segments = kDefaultSegments);
  // A flat outline in the XY plane (either winding, no self-crossings)
  // pushed `depth` along Z, with flat sides and capped ends.
  void extrude(const std::vector<glm::vec2>& outline, float depth);
  // A profile of (radius, y) points turned about the Y axis; radius 0 closes
  // the surface at that point. Normals follow the profile's slope, so a
  // profile drawn from bottom to top faces outwards.
  void lathe(const std::vector<glm::vec2>& profile, int segments = kDefaultSegments);
  // A flat grid over XZ facing +Y, `cells` squares a side; `height` gives Y
  // at each grid point (x, z in the grid's own -size/2..size/2 square).
  template <class HeightAt>
  void grid(const glm::vec2& size, glm::ivec2 cells, glm::vec2 uvScale, HeightAt height);
  // Another mesh, under the current transform.
  void append(const Mesh& mesh);

  std::size_t vertexCount() const { return mesh_.vertices.size(); }
  // The mesh so far; the builder starts again empty.
  Mesh take();

 private:
  std::uint32_t vertex(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv);
  void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
  void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);
  // Recomputes normals of a grid from its neighbours (see grid()).
  void smoothGrid(std::uint32_t first, glm::ivec2 points);

  glm::mat4 transform_{1.0f};
  // Kept with the transform: normals go through its inverse transpose, and
  // a mirroring one turns the winding over.
  glm::mat3 normalMatrix_{1.0f};
  bool mirrored_ = false;
  Mesh mesh_;
};

template <class HeightAt>
void MeshBuilder::grid(const glm::vec2& size, glm::ivec2 cells, glm::vec2 uvScale, HeightAt height) {
  cells = glm::max(cells, glm::ivec2(1));
  const auto first = static_cast<std::uint32_t>(mesh_.vertices.size());
  mesh_.vertices.reserve(first + static_cast<std::size_t>(cells.x + 1) * (cells.y + 1));
  mesh_.indices.reserve(mesh_.indices.size() + static_cast<std::size_t>(cells.x) * cells.y * 6);
  for (int j = 0; j <= cells.y; ++j) {
    for (int i = 0; i <= cells.x; ++i) {
      const glm::vec2 f{static_cast<float>(i) / cells.x, static_cast<float>(j) / cells.y};
      const float x = (f.x - 0.5f) * size.x, z = (f.y - 0.5f) * size.y;
      vertex({x, height(x, z), z}, {0, 1, 0}, f * uvScale);
    }
  }
  const int row = cells.x + 1;
  for (int j = 0; j < cells.y; ++j) {
    for (int i = 0; i < cells.x; ++i) {
      const std::uint32_t a = first + j * row + i;
      // Counter-clockwise from above: +z rows come after, so a, a+row, a+row+1.
      quad(a, a + row, a + row + 1, a + 1);
    }
  }
  smoothGrid(first, cells + 1);
}

}  // namespace engine
