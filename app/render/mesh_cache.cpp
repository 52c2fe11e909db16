/*
 * Copies engine meshes into GL buffers and keeps one copy for each mesh, found by the mesh's
 * address. A weak pointer beside the copy lets the cache notice that a mesh has gone without
 * keeping it alive: get() uploads when there is no valid copy, and collect() frees the copies left
 * over. A reference from get() lasts only until its entry is replaced or collected, so collect()
 * belongs after the drawing.
 */
#include "app/render/mesh_cache.h"

#include <cstddef>

namespace render {

GpuMesh uploadMesh(const engine::Mesh& mesh) {
  GpuMesh m;
  glGenVertexArrays(1, &m.vao);
  glBindVertexArray(m.vao);
  glGenBuffers(1, &m.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(engine::MeshVertex)),
               mesh.vertices.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &m.ebo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
               mesh.indices.data(), GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(engine::MeshVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(engine::MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(engine::MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(engine::MeshVertex, uv)));
  // The vertex array records the element buffer bound while it is current; unbinding it keeps
  // later binds from changing this mesh.
  glBindVertexArray(0);
  m.count = static_cast<GLsizei>(mesh.indices.size());
  const glm::vec3 lo = mesh.boundsMin(), hi = mesh.boundsMax();
  m.centre = (lo + hi) * 0.5f;
  // Half the diagonal of the bounding box: a 1×1×1 box gives sqrt(3) / 2, about 0.87.
  m.radius = glm::length(hi - lo) * 0.5f;
  return m;
}

void releaseMesh(GpuMesh& m) {
  if (m.vbo) glDeleteBuffers(1, &m.vbo);
  if (m.ebo) glDeleteBuffers(1, &m.ebo);
  if (m.vao) glDeleteVertexArrays(1, &m.vao);
  m = {};
}

MeshCache::~MeshCache() {
  for (auto& [key, e] : entries_) releaseMesh(e.gpu);
}

// The mesh must not be null, as an upload dereferences it.
const GpuMesh& MeshCache::get(const std::shared_ptr<const engine::Mesh>& mesh) {
  auto it = entries_.find(mesh.get());
  if (it != entries_.end() && it->second.mesh.lock() == mesh) return it->second.gpu;
  if (it != entries_.end()) {
    // Same address, a different mesh: the old one is gone.
    releaseMesh(it->second.gpu);
    entries_.erase(it);
  }
  return entries_.emplace(mesh.get(), Entry{mesh, uploadMesh(*mesh)}).first->second.gpu;
}

void MeshCache::collect() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.mesh.expired()) {
      releaseMesh(it->second.gpu);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace render
