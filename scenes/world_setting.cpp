// A level's setting: the sky, light, fog and weather it is seen in, and the
// land and scenery it is built with. Levels without one keep the world's
// own summer day and the scene-wide weather cycle.
#include "engine/look/atmosphere.h"
#include "engine/look/light.h"
#include "engine/look/particle_layer.h"
#include "scenes/world_look.h"

namespace scenes {
namespace {

// Headlights dip this many degrees below the horizon and reach this far.
constexpr float kHeadlightDip = 7.0f;
constexpr float kHeadlightRange = 42.0f;
constexpr float kHeadlightCone = 64.0f;

}  // namespace

LevelLook levelLook(const LookContent& look, const LevelContent& level) {
  LevelLook out{look.world.terrain, &look.world.scenery, look.setting(level.setting)};
  if (const SettingContent* s = out.setting) {
    if (!s->ground.empty()) out.terrain.material = s->ground;
    if (s->hillHeight >= 0.0f) out.terrain.hillHeight = s->hillHeight;
    out.scenery = &s->scenery;
  }
  return out;
}

engine::GameObject& buildSetting(engine::Transform* level, const std::string& name, const SettingContent& s) {
  engine::GameObject& o = engine::GameObject::create("Setting_" + name, level);
  auto& a = o.addComponent<engine::Atmosphere>();
  a.skyTop = s.skyTop;
  a.skyHorizon = s.skyHorizon;
  a.skyGround = s.skyGround;
  a.clouds = s.clouds;
  a.cloudColor = s.cloudColor;
  a.towardSun = s.towardSun;
  a.sunColor = s.sunColor;
  a.ambient = s.ambient;
  a.fogColor = s.fogColor;
  a.fogDensity = s.fogDensity;
  a.localLights = s.lights;
  if (s.weather != "none" && s.weatherRate > 0.0f) {
    const engine::ParticleKind kind = s.weather == "rain"   ? engine::ParticleKind::Rain
                                      : s.weather == "snow" ? engine::ParticleKind::Snow
                                                            : engine::ParticleKind::Haze;
    engine::GameObject& weather = engine::GameObject::create("Weather", &o.transform());
    auto& layer = weather.addComponent<engine::ParticleLayer>(kind, s.weatherRate);
    // Rain needs a short box to look dense; snow and dust drift in a wider one.
    layer.setArea(kind == engine::ParticleKind::Rain ? glm::vec3(34.0f, 16.0f, 34.0f) : glm::vec3(48.0f, 22.0f, 48.0f));
    // Lit by the place's own light: grey streaks at night, white flakes by day.
    layer.setColor(glm::vec4(glm::clamp(s.ambient * 4.0f + 0.25f, 0.0f, 1.0f), 0.85f));
  }
  return o;
}

glm::vec3 headlightPlace(const ModelContent* model) {
  glm::vec3 sum(0.0f);
  int n = 0;
  if (model) {
    for (const ModelPartContent& p : model->parts) {
      if (p.material != "headlight") continue;
      // A mirrored pair lights from between its two lamps.
      sum += p.mirror ? glm::vec3(0.0f, p.at.y, p.at.z) : p.at;
      ++n;
    }
  }
  return n > 0 ? sum / static_cast<float>(n) : glm::vec3(0.0f, 0.8f, 2.0f);
}

void addHeadlights(engine::Transform* body, const LookLibrary& look, const std::string& model) {
  engine::GameObject& o = engine::GameObject::create("Headlights", body);
  o.transform().setLocalPosition(headlightPlace(look.content().model(model)) + glm::vec3(0.0f, 0.0f, 0.2f));
  o.transform().setLocalRotation(engine::quatFromEuler({kHeadlightDip, 0.0f, 0.0f}));
  auto& light = o.addComponent<engine::Light>();
  light.setType(engine::LightType::Spot);
  light.setColor({1.0f, 0.93f, 0.78f, 1.0f});
  light.setIntensity(3.0f);
  light.setRange(kHeadlightRange);
  light.setSpotAngle(kHeadlightCone);
}

}  // namespace scenes
