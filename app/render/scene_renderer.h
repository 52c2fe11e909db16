#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/render/gl.h"
#include "app/render/gl_program.h"
#include "app/render/texture_cache.h"
#include "engine/look/mesh_renderer.h"

namespace engine {
class Camera;
class Runtime;
}  // namespace engine

namespace render {

// Where the scene is seen from this frame.
struct View {
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  glm::vec3 eye{0.0f};
  glm::vec4 background{0.19f, 0.30f, 0.47f, 1.0f};
  glm::mat4 viewProj() const { return projection * view; }
};

// The view through a camera (the engine looks along +Z, GL along -Z), or a
// default overview when the scene has none.
View viewOf(const engine::Camera* camera, float aspect);

// What the last frame drew, for the bench and tests.
struct RenderStats {
  int meshes = 0;
  int shadows = 0;
  int particleLayers = 0;
  bool sky = false;
  bool camera = false;
};

// Draws the scene of a runtime with OpenGL 3.3 or ES 3.0: the sky, every active
// MeshRenderer (trigger volumes left out), flat shadows on the ground and
// the particle layers. Needs a current GL context.
class SceneRenderer {
 public:
  SceneRenderer();
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  bool init(std::string* error);
  void draw(engine::Runtime& runtime, int width, int height);
  const RenderStats& stats() const { return stats_; }

 private:
  struct Mesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;
  };
  struct Item {
    glm::mat4 model;
    engine::PrimitiveShape shape;
    const engine::Material* material;
    bool castsShadow;
  };
  struct Light {
    glm::vec3 direction{-0.35f, -0.85f, 0.4f};
    glm::vec3 color{1.0f};
  };

  void collect(engine::Runtime& runtime);
  void drawSky(const View& view);
  void drawMeshes(const View& view, const Light& light);
  void drawShadows(const View& view, const Light& light);
  void drawParticles(engine::Runtime& runtime, const View& view);
  Light findLight(engine::Runtime& runtime) const;
  const Mesh& mesh(engine::PrimitiveShape shape) const { return meshes_[static_cast<int>(shape)]; }

  GlProgram meshProgram_, skyProgram_, particleProgram_;
  std::array<Mesh, 4> meshes_{};
  GLuint emptyVao_ = 0;
  TextureCache textures_;
  std::vector<Item> items_;
  RenderStats stats_;
};

}  // namespace render
