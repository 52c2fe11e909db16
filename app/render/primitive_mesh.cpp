#include "app/render/primitive_mesh.h"

#include <cmath>

namespace render {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kSegments = 24;

void addQuad(MeshData& m, glm::vec3 origin, glm::vec3 u, glm::vec3 v, glm::vec3 normal) {
  const auto base = static_cast<std::uint32_t>(m.vertices.size());
  m.vertices.push_back({origin, normal, {0, 0}});
  m.vertices.push_back({origin + u, normal, {1, 0}});
  m.vertices.push_back({origin + u + v, normal, {1, 1}});
  m.vertices.push_back({origin + v, normal, {0, 1}});
  for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

MeshData box() {
  MeshData m;
  const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int a = 0; a < 3; ++a) {
    const glm::vec3 n = axes[a];
    const glm::vec3 u = axes[(a + 1) % 3];
    const glm::vec3 v = axes[(a + 2) % 3];
    // +face: u then v is counter-clockwise seen from +n; the -face swaps them.
    addQuad(m, 0.5f * (n - u - v), u, v, n);
    addQuad(m, 0.5f * (-n - u - v), v, u, -n);
  }
  return m;
}

MeshData plane() {
  MeshData m;
  addQuad(m, {-0.5f, 0.0f, 0.5f}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0});
  return m;
}

MeshData sphere() {
  MeshData m;
  const int rings = kSegments / 2;
  for (int r = 0; r <= rings; ++r) {
    const float phi = kPi * static_cast<float>(r) / rings;
    for (int s = 0; s <= kSegments; ++s) {
      const float theta = 2.0f * kPi * static_cast<float>(s) / kSegments;
      const glm::vec3 n{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
      m.vertices.push_back({0.5f * n, n, {static_cast<float>(s) / kSegments, 1.0f - static_cast<float>(r) / rings}});
    }
  }
  const std::uint32_t row = kSegments + 1;
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < kSegments; ++s) {
      const std::uint32_t a = r * row + s, b = a + row;
      for (std::uint32_t i : {a, a + 1, b, a + 1, b + 1, b}) m.indices.push_back(i);
    }
  }
  return m;
}

MeshData cylinder() {
  MeshData m;
  // The side: a ring of vertex pairs, bottom and top.
  for (int s = 0; s <= kSegments; ++s) {
    const float theta = 2.0f * kPi * static_cast<float>(s) / kSegments;
    const glm::vec3 n{std::cos(theta), 0.0f, std::sin(theta)};
    const float u = static_cast<float>(s) / kSegments;
    m.vertices.push_back({0.5f * n + glm::vec3(0, -0.5f, 0), n, {u, 0}});
    m.vertices.push_back({0.5f * n + glm::vec3(0, 0.5f, 0), n, {u, 1}});
  }
  for (std::uint32_t s = 0; s < kSegments; ++s) {
    const std::uint32_t a = 2 * s;
    for (std::uint32_t i : {a, a + 1, a + 2, a + 1, a + 3, a + 2}) m.indices.push_back(i);
  }
  // The caps: a fan around a centre vertex each.
  for (float y : {-0.5f, 0.5f}) {
    const glm::vec3 n{0, y > 0 ? 1.0f : -1.0f, 0};
    const auto centre = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
    for (int s = 0; s <= kSegments; ++s) {
      const float theta = 2.0f * kPi * static_cast<float>(s) / kSegments;
      const float c = std::cos(theta), sn = std::sin(theta);
      m.vertices.push_back({{0.5f * c, y, 0.5f * sn}, n, {0.5f + 0.5f * c, 0.5f + 0.5f * sn}});
    }
    for (std::uint32_t s = 0; s < kSegments; ++s) {
      const std::uint32_t a = centre + 1 + s;
      if (y > 0) {
        for (std::uint32_t i : {centre, a + 1, a}) m.indices.push_back(i);
      } else {
        for (std::uint32_t i : {centre, a, a + 1}) m.indices.push_back(i);
      }
    }
  }
  return m;
}

}  // namespace

MeshData buildPrimitive(engine::PrimitiveShape shape) {
  switch (shape) {
    case engine::PrimitiveShape::Box: return box();
    case engine::PrimitiveShape::Cylinder: return cylinder();
    case engine::PrimitiveShape::Sphere: return sphere();
    case engine::PrimitiveShape::Plane: return plane();
  }
  return box();
}

}  // namespace render
