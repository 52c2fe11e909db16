#include "app/render/scene_renderer.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "app/render/gl_context.h"
#include "app/render/primitive_mesh.h"
#include "app/render/shaders.h"
#include "engine/game_object.h"
#include "engine/look/camera.h"
#include "engine/look/light.h"
#include "engine/look/particle_layer.h"
#include "engine/look/render_settings.h"
#include "engine/physics/collider.h"
#include "engine/runtime.h"
#include "engine/scene_manager.h"

namespace render {
namespace {

// Shadows fall on the ground plane; objects sitting in it (the ground, the
// road) cast none onto themselves.
constexpr float kShadowPlaneY = 0.02f;
constexpr float kShadowMinHeight = 0.1f;
constexpr glm::vec4 kShadowColor{0.0f, 0.0f, 0.0f, 0.32f};
constexpr int kMaxParticles = 4000;

bool isTriggerVolume(const engine::GameObject& obj) {
  for (auto* c : obj.getComponents<engine::Collider>()) {
    if (c->isTrigger()) return true;
  }
  return false;
}

glm::mat4 shadowProjection(const glm::vec3& l) {
  glm::mat4 m(1.0f);
  const float kx = l.x / l.y, kz = l.z / l.y;
  m[1][0] = -kx;
  m[1][1] = 0.0f;
  m[1][2] = -kz;
  m[3][0] = kx * kShadowPlaneY;
  m[3][1] = kShadowPlaneY;
  m[3][2] = kz * kShadowPlaneY;
  return m;
}

struct ParticleLook {
  float fall, sway, streak, pointSize;
  glm::vec4 color;
  float lifetime;  // seconds a particle takes to cross the box, for the count
};

ParticleLook lookOf(engine::ParticleKind kind) {
  switch (kind) {
    case engine::ParticleKind::Rain: return {22.0f, 0.0f, 0.7f, 1.0f, {0.75f, 0.8f, 0.9f, 0.55f}, 1.0f};
    case engine::ParticleKind::Snow: return {1.8f, 0.5f, 0.0f, 3.0f, {1.0f, 1.0f, 1.0f, 0.9f}, 6.0f};
    case engine::ParticleKind::NightGlow: return {-0.25f, 0.9f, 0.0f, 3.0f, {1.0f, 0.9f, 0.45f, 0.8f}, 8.0f};
    case engine::ParticleKind::Dust: return {0.3f, 1.1f, 0.0f, 2.0f, {0.7f, 0.6f, 0.45f, 0.6f}, 6.0f};
  }
  return {1.0f, 0.0f, 0.0f, 2.0f, {1, 1, 1, 1}, 1.0f};
}

}  // namespace

View viewOf(const engine::Camera* camera, float aspect) {
  View v;
  const float safeAspect = aspect > 0.0f ? aspect : 1.0f;
  if (!camera) {
    v.eye = {0.0f, 9.0f, -16.0f};
    const glm::mat4 lookAt = glm::lookAt(v.eye, glm::vec3(0.0f), glm::vec3(0, 1, 0));
    // glm's lookAt is right-handed; mirror X so the engine's +X stays on the right.
    v.view = glm::scale(glm::mat4(1.0f), glm::vec3(-1, 1, 1)) * lookAt;
    v.projection = glm::perspective(glm::radians(60.0f), safeAspect, 0.3f, 1000.0f);
    return v;
  }
  const engine::Transform& t = camera->transform();
  v.eye = t.position();
  v.view = glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * t.worldToLocalMatrix();
  v.projection = glm::perspective(glm::radians(camera->fieldOfView()), safeAspect, camera->nearClip(),
                                  camera->farClip());
  v.background = camera->backgroundColor();
  return v;
}

SceneRenderer::SceneRenderer() = default;

SceneRenderer::~SceneRenderer() {
  for (Mesh& m : meshes_) {
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
    glDeleteVertexArrays(1, &m.vao);
  }
  glDeleteVertexArrays(1, &emptyVao_);
}

bool SceneRenderer::init(std::string* error) {
  if (!meshProgram_.build(shaders::kMeshVertex, shaders::kMeshFragment, error)) return false;
  if (!skyProgram_.build(shaders::kSkyVertex, shaders::kSkyFragment, error)) return false;
  if (!particleProgram_.build(shaders::kParticleVertex, shaders::kParticleFragment, error)) return false;
  for (int s = 0; s < 4; ++s) {
    const MeshData data = buildPrimitive(static_cast<engine::PrimitiveShape>(s));
    Mesh& m = meshes_[s];
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &m.ebo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
    m.count = static_cast<GLsizei>(data.indices.size());
  }
  glBindVertexArray(0);
  glGenVertexArrays(1, &emptyVao_);
  return true;
}

void SceneRenderer::collect(engine::Runtime& runtime) {
  items_.clear();
  runtime.scenes().forEachObject([&](engine::GameObject& obj) {
    if (!obj.activeInHierarchy()) return;
    const auto renderers = obj.getComponents<engine::MeshRenderer>();
    if (renderers.empty() || isTriggerVolume(obj)) return;
    for (engine::MeshRenderer* r : renderers) {
      if (!r->enabled() || !r->sharedMaterial()) continue;
      const glm::mat4 model = obj.transform().localToWorldMatrix();
      const bool shadow = r->castShadows() && r->shape() != engine::PrimitiveShape::Plane &&
                          obj.transform().position().y > kShadowMinHeight;
      items_.push_back({model, r->shape(), r->sharedMaterial().get(), shadow});
    }
  });
  // Opaque first, see-through after, so blending finds what lies behind.
  std::stable_partition(items_.begin(), items_.end(),
                        [](const Item& i) { return i.material->color().a >= 1.0f; });
}

SceneRenderer::Light SceneRenderer::findLight(engine::Runtime& runtime) const {
  Light found;
  bool have = false;
  runtime.scenes().forEachObject([&](engine::GameObject& obj) {
    if (have || !obj.activeInHierarchy()) return;
    auto* l = obj.getComponent<engine::Light>();
    if (!l || !l->enabled() || l->type() != engine::LightType::Directional) return;
    found.direction = glm::normalize(obj.transform().forward());
    found.color = glm::vec3(l->color()) * l->intensity();
    have = true;
  });
  return found;
}

void SceneRenderer::draw(engine::Runtime& runtime, int width, int height) {
  stats_ = {};
  engine::Camera* camera = engine::Camera::main();
  stats_.camera = camera != nullptr;
  const View view = viewOf(camera, height > 0 ? static_cast<float>(width) / height : 1.0f);
  glViewport(0, 0, width, height);
  glClearColor(view.background.r, view.background.g, view.background.b, 1.0f);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  glDisable(GL_CULL_FACE);
  drawSky(view);
  collect(runtime);
  const Light light = findLight(runtime);
  drawMeshes(view, light);
  drawShadows(view, light);
  drawParticles(runtime, view);
  textures_.collect();
}

void SceneRenderer::drawSky(const View& view) {
  const auto sky = engine::RenderSettings::skybox();
  glm::vec4 top = view.background, horizon = glm::mix(view.background, glm::vec4(1.0f), 0.35f);
  if (sky) {
    // A sky texture gives both ends of the gradient; a plain colour brightens
    // toward the horizon.
    // A solid texture is one colour: its second colour is no horizon.
    const auto tex = sky->mainTexture();
    const bool gradient = tex && tex->pattern != engine::TexturePattern::Solid;
    top = gradient ? tex->color * sky->color() : sky->color();
    horizon = gradient ? tex->secondColor * sky->color() : glm::mix(top, glm::vec4(1.0f), 0.45f);
    stats_.sky = true;
  }
  const glm::vec4 ground = horizon * glm::vec4(0.55f, 0.55f, 0.5f, 1.0f);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  skyProgram_.use();
  skyProgram_.set("uInverseViewProj", glm::inverse(view.viewProj()));
  skyProgram_.set("uTop", top);
  skyProgram_.set("uHorizon", horizon);
  skyProgram_.set("uGround", ground);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
}

void SceneRenderer::drawMeshes(const View& view, const Light& light) {
  const engine::FogSettings fog = engine::RenderSettings::fog();
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  meshProgram_.use();
  meshProgram_.set("uViewProj", view.viewProj());
  meshProgram_.set("uLightDir", light.direction);
  meshProgram_.set("uLightColor", light.color * 0.8f);
  meshProgram_.set("uAmbient", glm::vec3(engine::RenderSettings::ambientLight()) + glm::vec3(0.25f));
  meshProgram_.set("uEye", view.eye);
  meshProgram_.set("uFogColor", fog.color);
  meshProgram_.set("uFogDensity", fog.enabled ? fog.density : 0.0f);
  meshProgram_.set("uFlat", 0);
  meshProgram_.set("uTexture", 0);
  glActiveTexture(GL_TEXTURE0);
  for (const Item& item : items_) {
    const engine::Material& m = *item.material;
    const glm::vec2 scale = m.textureScale(engine::Material::kMainTex);
    const glm::vec2 offset = m.mainTextureOffset();
    meshProgram_.set("uModel", item.model);
    meshProgram_.set("uNormalMatrix", glm::transpose(glm::inverse(glm::mat3(item.model))));
    meshProgram_.set("uUvTransform", glm::vec4(scale, offset));
    meshProgram_.set("uColor", m.color());
    glBindTexture(GL_TEXTURE_2D, textures_.get(m.mainTexture()));
    const Mesh& mesh = this->mesh(item.shape);
    glBindVertexArray(mesh.vao);
    glDrawElements(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr);
    ++stats_.meshes;
  }
}

void SceneRenderer::drawShadows(const View& view, const Light& light) {
  if (light.direction.y > -0.1f) return;  // a low sun casts no useful flat shadow
  const glm::mat4 project = shadowProjection(light.direction);
  // The stencil lets each pixel darken once where shadows overlap.
  glEnable(GL_STENCIL_TEST);
  glStencilFunc(GL_EQUAL, 0, 0xff);
  glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
  glDepthMask(GL_FALSE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1.0f, -1.0f);
  meshProgram_.use();
  meshProgram_.set("uViewProj", view.viewProj());
  meshProgram_.set("uFlat", 1);
  meshProgram_.set("uColor", kShadowColor);
  for (const Item& item : items_) {
    if (!item.castsShadow) continue;
    meshProgram_.set("uModel", project * item.model);
    const Mesh& mesh = this->mesh(item.shape);
    glBindVertexArray(mesh.vao);
    glDrawElements(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr);
    ++stats_.shadows;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_STENCIL_TEST);
  glDepthMask(GL_TRUE);
}

void SceneRenderer::drawParticles(engine::Runtime& runtime, const View& view) {
  const float time = static_cast<float>(runtime.time().time);
  enableShaderPointSize();
  glDepthMask(GL_FALSE);
  particleProgram_.use();
  particleProgram_.set("uViewProj", view.viewProj());
  particleProgram_.set("uTime", time);
  glBindVertexArray(emptyVao_);
  runtime.scenes().forEachObject([&](engine::GameObject& obj) {
    if (!obj.activeInHierarchy()) return;
    auto* layer = obj.getComponent<engine::ParticleLayer>();
    if (!layer || !layer->enabled() || layer->rate() <= 0.0f) return;
    const ParticleLook look = lookOf(layer->kind());
    const int count = std::min(kMaxParticles, static_cast<int>(layer->rate() * look.lifetime));
    particleProgram_.set("uCentre", obj.transform().position());
    particleProgram_.set("uArea", layer->area());
    particleProgram_.set("uFall", look.fall);
    particleProgram_.set("uSway", look.sway);
    particleProgram_.set("uStreak", look.streak);
    particleProgram_.set("uPointSize", look.pointSize);
    particleProgram_.set("uColor", look.color * layer->color());
    if (look.streak > 0.0f) {
      glDrawArrays(GL_LINES, 0, count * 2);
    } else {
      glDrawArrays(GL_POINTS, 0, count);
    }
    ++stats_.particleLayers;
  });
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

}  // namespace render
