#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/render/gl.h"
#include "app/render/gl_program.h"
#include "app/render/mesh_cache.h"
#include "app/render/shadow_map.h"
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
  glm::vec3 forward{0.0f, 0.0f, 1.0f};
  glm::vec4 background{0.19f, 0.30f, 0.47f, 1.0f};
  glm::mat4 viewProj() const { return projection * view; }
};

// The view through a camera (the engine looks along +Z, GL along -Z), or a
// default overview when the scene has none.
View viewOf(const engine::Camera* camera, float aspect);

// What the last frame drew, for the bench and tests.
struct RenderStats {
  int meshes = 0;
  int culled = 0;
  int shadows = 0;
  int particleLayers = 0;
  int localLights = 0;
  bool sky = false;
  bool camera = false;
  bool shadowMap = false;
};

// The sky of this frame: its colours and the sun, which also lights the
// scene. Fog takes the horizon colour so distant land melts into the sky.
struct SkyLook {
  glm::vec3 top{0.3f, 0.5f, 0.85f};
  glm::vec3 horizon{0.75f, 0.85f, 0.95f};
  glm::vec3 ground{0.4f, 0.42f, 0.38f};
  glm::vec3 towardSun{0.35f, 0.8f, -0.45f};
  glm::vec3 sunColor{1.0f, 0.95f, 0.85f};
  float clouds = 0.45f;
  glm::vec3 cloudColor{1.0f};
  glm::vec3 skyAmbient{0.5f};     // light from above on the scene
  glm::vec3 groundAmbient{0.2f};  // bounced from below
  glm::vec3 fogColor{0.75f, 0.85f, 0.95f};
  float fogDensity = 0.0022f;
  float localLights = 0.0f;       // how strongly lamps and headlights shine
};

// A lamp or headlight as the mesh shader takes it.
struct LocalLight {
  glm::vec3 position;
  float range;
  glm::vec3 color;
  glm::vec3 direction;  // spot lights
  float cosOuter;       // below -1: a point light
  float cosInner;
};

// Draws the scene of a runtime with OpenGL (within what OpenGL ES 3.0 also
// has): the sky with its sun, every active MeshRenderer (trigger volumes
// left out) lit by the sun with a shadow map and sky light, and by the
// nearest lamps and headlights when the atmosphere asks for them, and the
// particle layers; rain and snow fall around the viewer and snow settles on
// the ground while it falls. An active engine::Atmosphere outranks the
// scene-wide sky and keeps only its own rain and snow. Needs a current GL
// context.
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
  struct Item {
    glm::mat4 model;
    const GpuMesh* mesh;
    const engine::Material* material;
    bool castsShadow;
    glm::vec3 centre;  // world bounding sphere
    float radius;
  };
  struct Weather {
    float snow = 0.0f;  // how much snow lies, eased in and out
    float wet = 0.0f;
    double lastTime = -1.0;
  };

  void collect(engine::Runtime& runtime, const View& view);
  SkyLook skyLook(engine::Runtime& runtime) const;
  void updateWeather(engine::Runtime& runtime);
  void drawSky(const View& view, const SkyLook& sky, float time);
  void drawShadowMap(const View& view, const SkyLook& sky, int width, int height);
  void drawMeshes(const View& view, const SkyLook& sky);
  void drawParticles(engine::Runtime& runtime, const View& view);

  GlProgram meshProgram_, depthProgram_, skyProgram_, particleProgram_;
  std::array<GpuMesh, 4> primitives_{};
  GLuint emptyVao_ = 0;
  TextureCache textures_;
  MeshCache meshes_;
  ShadowMap shadowMap_;
  std::shared_ptr<engine::Texture> cloudNoise_;
  std::vector<Item> items_;
  std::vector<LocalLight> lights_;
  Weather weather_;
  RenderStats stats_;
};

}  // namespace render
