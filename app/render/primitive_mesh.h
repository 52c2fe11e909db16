#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/look/mesh_renderer.h"

namespace render {

struct Vertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv;
};

// Triangles of one shape, counter-clockwise seen from outside.
struct MeshData {
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;
};

// The primitives at unit size, centred on the origin: a 1×1×1 box, a sphere
// and a Y-axis cylinder 1 across and 1 high, a 1×1 plane in XZ facing +Y.
MeshData buildPrimitive(engine::PrimitiveShape shape);

}  // namespace render
