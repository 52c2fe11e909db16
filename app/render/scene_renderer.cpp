/*
 * Draws a frame in four passes: shadow map, sky, meshes, particles. Before them draw() gathers
 * what they share: the camera's matrices, the look of sky, sun and fog, the eased snow and
 * wetness, and the list of meshes with the nearest lamps. The shadow and mesh passes walk that
 * same list, whose entries hold bare pointers to meshes and materials and so serve for the one
 * frame only. Unused GL copies are dropped last, when nothing more will be drawn from the list.
 * init() has to succeed, with the GL context current, before the first draw().
 */
#include "app/render/scene_renderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "app/render/primitive_mesh.h"
#include "app/render/shaders.h"
#include "engine/game_object.h"
#include "engine/look/atmosphere.h"
#include "engine/look/camera.h"
#include "engine/look/light.h"
#include "engine/look/particle_layer.h"
#include "engine/look/render_settings.h"
#include "engine/physics/collider.h"
#include "engine/runtime.h"
#include "engine/scene_manager.h"

namespace render {
namespace {

// Spread over the 96 metres that kShadowReach spans, one texel is about 9 cm of ground.
constexpr int kShadowMapSize = 1024;
// Shadows cover this many metres each way around a point ahead of the eye.
constexpr float kShadowReach = 48.0f;
// A limit for each layer, not for the frame: drawParticles applies it to one layer at a time.
constexpr int kMaxParticles = 4000;
// Lamps and headlights lighting one frame: the nearest to the eye. The mesh
// shader's arrays hold this many.
constexpr int kMaxLocalLights = 8;
// Fog when the scene sets none: a light haze that hides the far clip.
constexpr float kDefaultFogDensity = 0.0022f;
// Seconds snow takes to settle or melt, and rain to wet the road.
constexpr float kSnowSeconds = 6.0f;
constexpr float kWetSeconds = 3.0f;

// One trigger collider is enough to make collect() skip all mesh renderers of the object.
bool isTriggerVolume(const engine::GameObject& obj) {
  for (auto* c : obj.getComponents<engine::Collider>()) {
    if (c->isTrigger()) return true;
  }
  return false;
}

// The look of one kind of particle. `round` does two jobs in drawParticles: it goes to the shader,
// and it picks the up axis, the camera's for round particles and the world's for the rest, so that
// rain streaks stay upright however the camera tilts.
struct ParticleLook {
  float fall, sway;
  glm::vec2 size;
  bool round;
  bool aroundViewer;  // weather falls wherever the player looks
  glm::vec4 color;
  float lifetime;  // seconds a particle takes to cross the box, for the count
};

ParticleLook lookOf(engine::ParticleKind kind) {
  switch (kind) {
    case engine::ParticleKind::Rain:
      return {22.0f, 0.0f, {0.025f, 0.8f}, false, true, {0.78f, 0.83f, 0.92f, 0.5f}, 1.0f};
    case engine::ParticleKind::Snow:
      return {1.8f, 0.5f, {0.14f, 0.14f}, true, true, {1.0f, 1.0f, 1.0f, 0.95f}, 6.0f};
    case engine::ParticleKind::NightGlow:
      return {-0.25f, 0.9f, {0.22f, 0.22f}, true, false, {1.0f, 0.9f, 0.45f, 0.85f}, 8.0f};
    case engine::ParticleKind::Dust:
      return {0.3f, 1.1f, {0.07f, 0.07f}, true, false, {1.0f, 0.9f, 0.45f, 0.7f}, 6.0f};
    case engine::ParticleKind::Haze:
      return {0.12f, 1.6f, {0.1f, 0.1f}, true, true, {0.92f, 0.8f, 0.6f, 0.45f}, 8.0f};
  }
  // Reached by a value that none of the cases names.
  return {1.0f, 0.0f, {0.1f, 0.1f}, true, false, {1, 1, 1, 1}, 1.0f};
}

// The weights add up to 1, so white gives 1 and any grey gives its own level.
float luminance(const glm::vec3& c) { return glm::dot(c, glm::vec3(0.3f, 0.59f, 0.11f)); }

// The six planes of a view volume, each (normal, distance) facing inwards.
std::array<glm::vec4, 6> frustumPlanes(const glm::mat4& m) {
  // glm stores columns, so the transpose makes t[i] row i of m. A point is in view when -w <= x <=
  // w in clip space, which means row 3 plus row 0 and row 3 minus row 0 both give zero or more; y
  // and z work the same way.
  const glm::mat4 t = glm::transpose(m);
  std::array<glm::vec4, 6> p{t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
  // With a normal of length 1 the plane equation gives a distance in world units, which
  // sphereVisible can compare with a radius.
  for (glm::vec4& q : p) q /= glm::length(glm::vec3(q));
  return p;
}

bool sphereVisible(const std::array<glm::vec4, 6>& planes, const glm::vec3& c, float r) {
  for (const glm::vec4& p : planes) {
    // Rejected only when wholly behind one plane: with radius 2, a centre 3 behind is out and one
    // 1 behind stays. A sphere just off a corner of the view may still pass, which costs a draw
    // but never loses a visible mesh.
    if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
  }
  return true;
}

// Packs each lamp into three vec4s, using the spare fourth components for the range and the
// cosines of the cone. The arrays go out at full length, zeros after the last lamp, so uLightCount
// has to say how many count. The program must already be in use.
void setLocalLights(const GlProgram& program, const std::vector<LocalLight>& lights) {
  std::array<glm::vec4, kMaxLocalLights> pos{}, color{}, dir{};
  const int n = std::min<int>(static_cast<int>(lights.size()), kMaxLocalLights);
  for (int i = 0; i < n; ++i) {
    const LocalLight& l = lights[static_cast<std::size_t>(i)];
    pos[i] = glm::vec4(l.position, l.range);
    color[i] = glm::vec4(l.color, l.cosOuter);
    dir[i] = glm::vec4(l.direction, l.cosInner);
  }
  program.set("uLightCount", n);
  program.set("uLightPos", pos.data(), kMaxLocalLights);
  program.set("uLightColor", color.data(), kMaxLocalLights);
  program.set("uLightDir", dir.data(), kMaxLocalLights);
}

bool inside(const engine::Transform* t, const engine::Transform* root) {
  // The walk starts at t itself, so an object counts as inside its own root.
  for (; t; t = t->parent()) {
    if (t == root) return true;
  }
  return false;
}

// Rain, snow and night glow belong to the weather; under an atmosphere only
// its own fall. Other layers (sparks, dust of the checkpoints) always show.
bool layerShows(const engine::GameObject& obj, const engine::ParticleLayer& layer, const engine::Atmosphere* air) {
  if (!layer.enabled() || layer.rate() <= 0.0f) return false;
  const bool weather = layer.kind() == engine::ParticleKind::Rain || layer.kind() == engine::ParticleKind::Snow ||
                       layer.kind() == engine::ParticleKind::NightGlow;
  return !weather || !air || inside(&obj.transform(), &air->transform());
}

float maxScale(const glm::mat4& m) {
  // The length of the longest axis, so that a scaled bounding sphere still holds an unevenly
  // scaled mesh: scale (1, 3, 2) gives 3, and a radius of 0.5 becomes 1.5.
  return std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
}

}  // namespace

View viewOf(const engine::Camera* camera, float aspect) {
  View v;
  // A window of zero width gives aspect 0, by which glm::perspective would divide.
  const float safeAspect = aspect > 0.0f ? aspect : 1.0f;
  if (!camera) {
    // Without a camera the scene is seen from above and behind the origin, looking straight at it.
    v.eye = {0.0f, 9.0f, -16.0f};
    v.forward = glm::normalize(-v.eye);
    const glm::mat4 lookAt = glm::lookAt(v.eye, glm::vec3(0.0f), glm::vec3(0, 1, 0));
    // glm's lookAt is right-handed; mirror X so the engine's +X stays on the right.
    v.view = glm::scale(glm::mat4(1.0f), glm::vec3(-1, 1, 1)) * lookAt;
    v.projection = glm::perspective(glm::radians(60.0f), safeAspect, 0.3f, 1000.0f);
    return v;
  }
  const engine::Transform& t = camera->transform();
  v.eye = t.position();
  v.forward = t.forward();
  // The camera looks along its own +Z, while glm's projection expects the view along -Z; the flip
  // joins the two. A point 5 ahead of the camera has local z 5 and ends at -5.
  v.view = glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * t.worldToLocalMatrix();
  v.projection = glm::perspective(glm::radians(camera->fieldOfView()), safeAspect, camera->nearClip(),
                                  camera->farClip());
  v.background = camera->backgroundColor();
  return v;
}

SceneRenderer::SceneRenderer() = default;

SceneRenderer::~SceneRenderer() {
  for (GpuMesh& m : primitives_) releaseMesh(m);
  // GL ignores the id 0, so this also holds when init() stopped early; the context must still be
  // current.
  glDeleteVertexArrays(1, &emptyVao_);
}

bool SceneRenderer::init(std::string* error) {
  // The chain stops at the first program that fails, so *error keeps that one's message.
  if (!meshProgram_.build(shaders::kMeshVertex, shaders::kMeshFragment, error) ||
      !depthProgram_.build(shaders::kDepthVertex, shaders::kDepthFragment, error) ||
      !skyProgram_.build(shaders::kSkyVertex, shaders::kSkyFragment, error) ||
      !particleProgram_.build(shaders::kParticleVertex, shaders::kParticleFragment, error)) {
    return false;
  }
  // Stored under the number of the shape, which collect() uses to look them up, so this relies on
  // the shapes having the values 0 to 3.
  for (int s = 0; s < 4; ++s) primitives_[s] = uploadMesh(buildPrimitive(static_cast<engine::PrimitiveShape>(s)));
  // A core context draws nothing without a vertex array bound, even when the shader reads no
  // attributes; the sky and the particles bind this one.
  glGenVertexArrays(1, &emptyVao_);
  cloudNoise_ = engine::Texture::make("clouds", engine::TexturePattern::Noise, glm::vec4(0, 0, 0, 1), glm::vec4(1));
  cloudNoise_->width = cloudNoise_->height = 256;
  cloudNoise_->cells = 4;
  // Without a depth target the scene still draws, unshadowed.
  shadowMap_.init(kShadowMapSize);
  return true;
}

void SceneRenderer::collect(engine::Runtime& runtime, const View& view) {
  items_.clear();
  lights_.clear();
  const engine::Atmosphere* air = engine::Atmosphere::current();
  const bool lamps = air && air->localLights > 0.0f;
  std::vector<std::pair<float, LocalLight>> lights;
  runtime.scenes().forEachObject([&](engine::GameObject& obj) {
    if (!obj.activeInHierarchy()) return;
    if (lamps) {
      if (auto* l = obj.getComponent<engine::Light>();
          l && l->enabled() && l->type() != engine::LightType::Directional && l->range() > 0.0f) {
        const engine::Transform& t = obj.transform();
        const float half = glm::radians(l->spotAngle() * 0.5f);
        const bool spot = l->type() == engine::LightType::Spot;
        // The angle is that of the full cone: at 60 degrees the outer edge is cos 30 = 0.87 and
        // the inner one cos 18 = 0.95. Lamps without a cone get -2, which is below any cosine, so
        // no direction can fall outside.
        LocalLight light{t.position(), l->range(), glm::vec3(l->color()) * l->intensity() * air->localLights,
                         t.forward(), spot ? std::cos(half) : -2.0f, spot ? std::cos(half * 0.6f) : -2.0f};
        // Ranked by the distance to the edge of its light, not to the lamp: one 30 away with range
        // 25 ranks at 5, ahead of one 12 away with range 4 at 8.
        lights.push_back({glm::length(light.position - view.eye) - light.range, light});
      }
    }
    const auto renderers = obj.getComponents<engine::MeshRenderer>();
    // This comes after the lamp has been taken, so an object with a light but nothing to draw
    // still shines.
    if (renderers.empty() || isTriggerVolume(obj)) return;
    const glm::mat4 model = obj.transform().localToWorldMatrix();
    for (engine::MeshRenderer* r : renderers) {
      if (!r->enabled() || !r->sharedMaterial() || r->sharedMaterial()->color().a <= 0.0f) continue;
      // A first sight of a mesh uploads it here. The pointer holds for the frame, since map
      // entries do not move and meshes_.collect() runs only at the end of draw().
      const GpuMesh* mesh = r->mesh() ? &meshes_.get(r->mesh()) : &primitives_[static_cast<int>(r->shape())];
      if (mesh->count == 0) continue;
      const bool opaque = r->sharedMaterial()->color().a >= 1.0f;
      // See-through things cast no shadow, and neither does the built-in plane; a flat mesh of the
      // object's own can.
      const bool shadow = opaque && r->castShadows() && (r->mesh() || r->shape() != engine::PrimitiveShape::Plane);
      items_.push_back({model, mesh, r->sharedMaterial().get(), shadow, glm::vec3(model * glm::vec4(mesh->centre, 1.0f)),
                        mesh->radius * maxScale(model)});
    }
  });
  // Never more than there are lamps, so the middle iterator below stays in range even for an empty
  // list. Only the lamps kept need sorting.
  const auto keep = std::min<std::size_t>(lights.size(), kMaxLocalLights);
  std::partial_sort(lights.begin(), lights.begin() + static_cast<long>(keep), lights.end(),
                    [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < keep; ++i) lights_.push_back(lights[i].second);
  // Opaque first, see-through after, so blending finds what lies behind.
  std::stable_partition(items_.begin(), items_.end(),
                        [](const Item& i) { return i.material->color().a >= 1.0f; });
}

SkyLook SceneRenderer::skyLook(engine::Runtime& runtime) const {
  SkyLook sky;
  if (const engine::Atmosphere* air = engine::Atmosphere::current()) {
    // A place's own atmosphere is taken as given.
    sky.top = air->skyTop;
    sky.horizon = air->skyHorizon;
    sky.ground = air->skyGround;
    sky.towardSun = glm::normalize(air->towardSun);
    sky.sunColor = air->sunColor;
    sky.clouds = air->clouds;
    sky.cloudColor = air->cloudColor;
    sky.skyAmbient = air->ambient;
    // Half of an even mix: ground 0.4 and ambient 0.2 give 0.15.
    sky.groundAmbient = glm::mix(air->skyGround, air->ambient, 0.5f) * 0.5f;
    sky.fogColor = air->fogColor;
    sky.fogDensity = air->fogDensity;
    sky.localLights = air->localLights;
    // Returning here leaves out the skybox, the scene's directional light and all the guesses from
    // the sky's colour below.
    return sky;
  }
  // With no skybox, top and horizon keep the values a new SkyLook starts with, and the steps below
  // work from those.
  const auto material = engine::RenderSettings::skybox();
  if (material) {
    // A sky texture gives both ends of the gradient; a plain colour
    // brightens toward the horizon. A solid texture is one colour.
    const auto tex = material->mainTexture();
    const bool gradient = tex && tex->pattern != engine::TexturePattern::Solid;
    sky.top = glm::vec3(gradient ? tex->color * material->color() : material->color());
    // For a plain colour the horizon is halfway to white: (0.2, 0.4, 0.8) gives (0.6, 0.7, 0.9).
    sky.horizon = gradient ? glm::vec3(tex->secondColor * material->color()) : glm::mix(sky.top, glm::vec3(1.0f), 0.5f);
  }
  bool lit = false;
  runtime.scenes().forEachObject([&](engine::GameObject& obj) {
    // The walk goes on after a match, so `lit` turns the remaining visits away: the first enabled
    // directional light wins.
    if (lit || !obj.activeInHierarchy()) return;
    auto* l = obj.getComponent<engine::Light>();
    if (!l || !l->enabled() || l->type() != engine::LightType::Directional) return;
    // The light shines along its forward axis, so the sun stands the opposite way.
    sky.towardSun = -glm::normalize(obj.transform().forward());
    sky.sunColor = glm::vec3(l->color()) * l->intensity();
    lit = true;
  });
  // The sky's colour sets the hour and the weather: a dark sky is night, a
  // red one evening, a grey one overcast.
  const float brightness = std::clamp(luminance(sky.top) * 1.6f, 0.12f, 1.0f);
  // How far red exceeds blue: a top of (0.6, 0.4, 0.3) gives 0.6, and a blue sky is clamped to 0.
  const float warmth = std::clamp((sky.top.r - sky.top.b) * 2.0f, 0.0f, 1.0f);
  const float saturation = std::max({sky.top.r, sky.top.g, sky.top.b}) - std::min({sky.top.r, sky.top.g, sky.top.b});
  // A pure grey has no spread between its channels and counts as fully overcast; a spread of 0.1
  // gives 0.75, and 0.4 or more is clear.
  const float overcast = 1.0f - std::clamp(saturation * 2.5f, 0.0f, 1.0f);
  // Full warmth replaces the light's own colour with orange, and a full overcast takes away 45
  // percent of its strength.
  sky.sunColor = glm::mix(sky.sunColor, glm::vec3(1.0f, 0.62f, 0.38f), warmth) * brightness *
                 (1.0f - 0.45f * overcast);
  if (warmth > 0.0f) {
    // A warm sky lowers the sun: at full warmth a height of 0.8 becomes 0.24. The floor keeps it
    // above the horizon. Changing y alone alters the length, hence the normalising that follows.
    sky.towardSun.y = std::max(0.12f, sky.towardSun.y * (1.0f - 0.7f * warmth));
    sky.towardSun = glm::normalize(sky.towardSun);
  }
  sky.clouds = 0.42f + 0.45f * overcast;
  sky.cloudColor = glm::mix(glm::vec3(1.0f), glm::vec3(0.72f, 0.74f, 0.78f), overcast) * brightness;
  sky.ground = glm::mix(sky.horizon, glm::vec3(0.35f, 0.38f, 0.3f), 0.6f) * brightness;
  const glm::vec3 ambientTint = glm::vec3(engine::RenderSettings::ambientLight());
  // The same measure as brightness but with a higher floor, so the ambient light fades less than
  // the sun on a dark night.
  const float lightness = std::clamp(luminance(sky.top) * 1.6f, 0.15f, 1.0f);
  sky.skyAmbient = (glm::mix(sky.top, sky.horizon, 0.5f) * 0.5f + ambientTint * 0.25f) * lightness;
  sky.groundAmbient = (sky.ground * 0.45f + ambientTint * 0.15f) * lightness;
  const engine::FogSettings fog = engine::RenderSettings::fog();
  // Fog takes the horizon's colour, so distant meshes fade into the sky behind them; the scene's
  // fog settings give only the density.
  sky.fogColor = sky.horizon;
  sky.fogDensity = fog.enabled ? fog.density : kDefaultFogDensity;
  return sky;
}

void SceneRenderer::updateWeather(engine::Runtime& runtime) {
  bool snowing = false, raining = false;
  const engine::Atmosphere* air = engine::Atmosphere::current();
  runtime.scenes().forEachObject([&](engine::GameObject& obj) {
    if (!obj.activeInHierarchy()) return;
    auto* layer = obj.getComponent<engine::ParticleLayer>();
    // The same test as in drawParticles, so the ground turns white or wet only under weather that
    // is also drawn.
    if (!layer || !layerShows(obj, *layer, air)) return;
    snowing |= layer->kind() == engine::ParticleKind::Snow;
    raining |= layer->kind() == engine::ParticleKind::Rain;
  });
  const double now = runtime.time().time;
  const float snowTarget = snowing ? 1.0f : 0.0f, wetTarget = raining ? 1.0f : 0.0f;
  // A clock that has run backwards is taken for a new scene, just like the first frame.
  if (weather_.lastTime < 0.0 || now < weather_.lastTime) {
    // A new scene starts with its weather already in place.
    weather_.snow = snowTarget;
    weather_.wet = wetTarget;
  } else {
    const auto dt = static_cast<float>(now - weather_.lastTime);
    const auto ease = [dt](float v, float target, float seconds) {
      // A steady rate, with a full swing in `seconds`: over 6 seconds, a frame of 0.5 moves the
      // value by 0.083. The min and max stop at the target however long the frame was.
      const float step = dt / seconds;
      return v < target ? std::min(target, v + step) : std::max(target, v - step);
    };
    weather_.snow = ease(weather_.snow, snowTarget, kSnowSeconds);
    weather_.wet = ease(weather_.wet, wetTarget, kWetSeconds);
  }
  weather_.lastTime = now;
}

void SceneRenderer::draw(engine::Runtime& runtime, int width, int height) {
  // Cleared before the passes, which add to the counters; drawMeshes also reads shadowMap from
  // here to learn whether this frame has one.
  stats_ = {};
  engine::Camera* camera = engine::Camera::main();
  stats_.camera = camera != nullptr;
  const View view = viewOf(camera, height > 0 ? static_cast<float>(width) / height : 1.0f);
  const SkyLook sky = skyLook(runtime);
  stats_.sky = engine::RenderSettings::skybox() != nullptr;
  updateWeather(runtime);
  // Has to run before the shadow and mesh passes, which draw from the lists it fills.
  collect(runtime, view);
  drawShadowMap(view, sky, width, height);
  glViewport(0, 0, width, height);
  glClearColor(sky.horizon.r, sky.horizon.g, sky.horizon.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  drawSky(view, sky, static_cast<float>(runtime.time().time));
  drawMeshes(view, sky);
  drawParticles(runtime, view);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  textures_.collect();
  meshes_.collect();
}

void SceneRenderer::drawSky(const View& view, const SkyLook& sky, float time) {
  // The sky is painted first and leaves depth untouched, so whatever is drawn later covers it.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  skyProgram_.use();
  skyProgram_.set("uInverseViewProj", glm::inverse(view.viewProj()));
  skyProgram_.set("uTop", sky.top);
  skyProgram_.set("uHorizon", sky.horizon);
  skyProgram_.set("uGround", sky.ground);
  skyProgram_.set("uSunDir", glm::normalize(sky.towardSun));
  skyProgram_.set("uSunColor", sky.sunColor);
  skyProgram_.set("uClouds", sky.clouds);
  skyProgram_.set("uCloudColor", sky.cloudColor);
  skyProgram_.set("uTime", time);
  skyProgram_.set("uCloudNoise", 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, textures_.get(cloudNoise_));
  glBindVertexArray(emptyVao_);
  // Three vertices without any attributes: the vertex shader places them by itself.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
}

void SceneRenderer::drawShadowMap(const View& view, const SkyLook& sky, int width, int height) {
  // A sun lower than about 3 degrees (sine 0.05) casts no shadows. Leaving here keeps
  // stats_.shadowMap false, and the mesh pass then draws unshadowed.
  if (!shadowMap_.ready() || sky.towardSun.y < 0.05f) return;
  glm::vec3 ahead = view.forward;
  ahead.y = 0.0f;
  // Looking straight up or down leaves no length once y is dropped, and normalising that would
  // give NaN, so +Z stands in.
  ahead = glm::length(ahead) > 1e-3f ? glm::normalize(ahead) : glm::vec3(0, 0, 1);
  // The middle lies 48 * 0.55 = 26.4 metres ahead, which spends most of the map on what is in
  // front of the eye.
  glm::vec3 focus = view.eye + ahead * (kShadowReach * 0.55f);
  focus.y = 0.0f;
  shadowMap_.fit(focus, sky.towardSun, kShadowReach);
  shadowMap_.begin();
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depths a little away from the light, more so on slopes, so that a lit
  // surface does not shadow itself.
  glPolygonOffset(1.5f, 3.0f);
  depthProgram_.use();
  depthProgram_.set("uLightViewProj", shadowMap_.lightViewProj());
  // Tested against the light's volume and not the camera's, since an object out of view can still
  // throw its shadow into it.
  const std::array<glm::vec4, 6> planes = frustumPlanes(shadowMap_.lightViewProj());
  for (const Item& item : items_) {
    if (!item.castsShadow || !sphereVisible(planes, item.centre, item.radius)) continue;
    depthProgram_.set("uModel", item.model);
    glBindVertexArray(item.mesh->vao);
    glDrawElements(GL_TRIANGLES, item.mesh->count, GL_UNSIGNED_INT, nullptr);
    ++stats_.shadows;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  shadowMap_.end(width, height);
  stats_.shadowMap = true;
}

void SceneRenderer::drawMeshes(const View& view, const SkyLook& sky) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Stays on for opaque items too: with alpha 1 the blend simply replaces what is there.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // The engine's view mirrors z, so outward faces turn clockwise on screen.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  meshProgram_.use();
  meshProgram_.set("uViewProj", view.viewProj());
  meshProgram_.set("uSunDir", glm::normalize(sky.towardSun));
  meshProgram_.set("uSunColor", sky.sunColor * 0.95f);
  meshProgram_.set("uSkyAmbient", sky.skyAmbient);
  meshProgram_.set("uGroundAmbient", sky.groundAmbient);
  meshProgram_.set("uEye", view.eye);
  meshProgram_.set("uFogColor", sky.fogColor);
  meshProgram_.set("uFogDensity", sky.fogDensity);
  setLocalLights(meshProgram_, lights_);
  stats_.localLights = static_cast<int>(lights_.size());
  meshProgram_.set("uTexture", 0);
  meshProgram_.set("uShadowMap", 1);
  const bool shadows = stats_.shadowMap;
  meshProgram_.set("uShadowTexel", shadows ? shadowMap_.texel() : 0.0f);
  meshProgram_.set("uShadowMatrix", shadowMap_.textureMatrix());
  glActiveTexture(GL_TEXTURE1);
  // Without a shadow pass in this frame the unit is left empty, so an earlier frame's map is not
  // read.
  glBindTexture(GL_TEXTURE_2D, shadows ? shadowMap_.texture() : 0);
  // The loop below binds each colour texture to the active unit, so unit 0 must be active again or
  // the shadow map would be replaced.
  glActiveTexture(GL_TEXTURE0);
  const std::array<glm::vec4, 6> planes = frustumPlanes(view.viewProj());
  for (const Item& item : items_) {
    if (!sphereVisible(planes, item.centre, item.radius)) {
      ++stats_.culled;
      continue;
    }
    const engine::Material& m = *item.material;
    const glm::vec2 scale = m.textureScale(engine::Material::kMainTex);
    const glm::vec2 offset = m.mainTextureOffset();
    const glm::mat3 linear(item.model);
    // A mirrored scale turns the faces the other way round: (-1, 1, 1) has determinant -1, and
    // without the switch the outward faces would be the ones culled.
    glFrontFace(glm::determinant(linear) < 0.0f ? GL_CCW : GL_CW);
    meshProgram_.set("uModel", item.model);
    // The inverse transpose keeps normals at right angles to the surface under an uneven scale,
    // where the model matrix itself would tilt them.
    meshProgram_.set("uNormalMatrix", glm::transpose(glm::inverse(linear)));
    meshProgram_.set("uUvTransform", glm::vec4(scale, offset));
    meshProgram_.set("uColor", m.color());
    meshProgram_.set("uSpecular", m.floatProperty("_Specular", 0.12f));
    meshProgram_.set("uGloss", m.floatProperty("_Glossiness", 16.0f));
    meshProgram_.set("uEmission", m.floatProperty("_Emission", 0.0f));
    // The weather's amount times the material's own share: snow at 0.5 on a share of 0.8 gives
    // 0.4.
    meshProgram_.set("uSnow", weather_.snow * m.floatProperty("_SnowCover", 0.0f));
    meshProgram_.set("uWet", weather_.wet * m.floatProperty("_Wet", 0.0f));
    glBindTexture(GL_TEXTURE_2D, textures_.get(m.mainTexture()));
    glBindVertexArray(item.mesh->vao);
    glDrawElements(GL_TRIANGLES, item.mesh->count, GL_UNSIGNED_INT, nullptr);
    ++stats_.meshes;
  }
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
}

void SceneRenderer::drawParticles(engine::Runtime& runtime, const View& view) {
  const engine::Atmosphere* air = engine::Atmosphere::current();
  const float time = static_cast<float>(runtime.time().time);
  // The first two columns of the inverse view are the camera's right and up axes in the world;
  // they are normalised because a scaled camera would stretch them.
  const glm::mat4 eyeToWorld = glm::inverse(view.view);
  const glm::vec3 right = glm::normalize(glm::vec3(eyeToWorld[0]));
  const glm::vec3 up = glm::normalize(glm::vec3(eyeToWorld[1]));
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  // Depth is still tested but not written: meshes hide the particles behind them, while particles
  // do not cut holes into each other.
  glDepthMask(GL_FALSE);
  particleProgram_.use();
  particleProgram_.set("uViewProj", view.viewProj());
  particleProgram_.set("uTime", time);
  particleProgram_.set("uRight", right);
  glBindVertexArray(emptyVao_);
  runtime.scenes().forEachObject([&](engine::GameObject& obj) {
    if (!obj.activeInHierarchy()) return;
    auto* layer = obj.getComponent<engine::ParticleLayer>();
    if (!layer || !layerShows(obj, *layer, air)) return;
    const ParticleLook look = lookOf(layer->kind());
    // Rate times lifetime is the number in the air at once: snow at 200 a second stays for 6
    // seconds and needs 1200, while a rate of 1000 would need 6000 and is cut to 4000.
    const int count = std::min(kMaxParticles, static_cast<int>(layer->rate() * look.lifetime));
    const glm::vec3 area = layer->area();
    // Weather travels with the eye, its box centred 35 percent of its z size ahead; other layers
    // stay at their object.
    const glm::vec3 centre = look.aroundViewer ? view.eye + view.forward * (area.z * 0.35f)
                                               : obj.transform().position();
    particleProgram_.set("uCentre", centre);
    particleProgram_.set("uArea", area);
    particleProgram_.set("uFall", look.fall);
    particleProgram_.set("uSway", look.sway);
    particleProgram_.set("uSize", look.size);
    particleProgram_.set("uUp", look.round ? up : glm::vec3(0, 1, 0));
    particleProgram_.set("uRound", look.round ? 1.0f : 0.0f);
    particleProgram_.set("uColor", look.color * layer->color());
    // Six vertices make the two triangles of a particle's quad, again with no attributes to read.
    glDrawArrays(GL_TRIANGLES, 0, count * 6);
    ++stats_.particleLayers;
  });
  // glClear obeys this mask, so leaving it off would keep the next frame's depth from being
  // cleared.
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

}  // namespace render
