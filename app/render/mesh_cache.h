#pragma once

#include <map>
#include <memory>

#include <glm/glm.hpp>

#include "app/render/gl.h"
#include "engine/look/mesh.h"

namespace render {

// A mesh in GL buffers, with the bounding sphere the culling tests.
struct GpuMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei count = 0;
  glm::vec3 centre{0.0f};
  float radius = 0.0f;
};

GpuMesh uploadMesh(const engine::Mesh& mesh);
void releaseMesh(GpuMesh& mesh);

// GL copies of the engine's meshes, made on first draw and dropped once
// nobody holds the mesh any more.
class MeshCache {
 public:
  MeshCache() = default;
  ~MeshCache();
  MeshCache(const MeshCache&) = delete;
  MeshCache& operator=(const MeshCache&) = delete;

  const GpuMesh& get(const std::shared_ptr<const engine::Mesh>& mesh);
  void collect();
  int size() const { return static_cast<int>(entries_.size()); }

 private:
  struct Entry {
    std::weak_ptr<const engine::Mesh> mesh;
    GpuMesh gpu;
  };
  std::map<const engine::Mesh*, Entry> entries_;
};

}  // namespace render
