/*
 * Holds the scene-wide look settings and tracks which cameras and atmospheres are in use. This
 * state sits in one LookState per runtime, reached through LookState::current(), so a runtime must
 * be current. Cameras and atmospheres append themselves when enabled and leave when disabled,
 * which keeps the lists in enable order for the lookups. A renderer's choice between a shared
 * material and its own copy is also made here.
 */
#include <algorithm>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/look/atmosphere.h"
#include "engine/look/camera.h"
#include "engine/look/look_state_internal.h"
#include "engine/look/mesh_renderer.h"
#include "engine/look/render_settings.h"
#include "engine/ui/per_runtime.h"

namespace engine {

LookState& LookState::current() { return perRuntime<LookState>(Runtime::current()); }

std::shared_ptr<Material> RenderSettings::skybox() { return LookState::current().skybox; }
void RenderSettings::setSkybox(std::shared_ptr<Material> material) {
  LookState::current().skybox = std::move(material);
}
glm::vec4 RenderSettings::ambientLight() { return LookState::current().ambientLight; }
void RenderSettings::setAmbientLight(const glm::vec4& color) {
  LookState::current().ambientLight = color;
}
FogSettings RenderSettings::fog() { return LookState::current().fog; }
void RenderSettings::setFog(const FogSettings& fog) { LookState::current().fog = fog; }

void MeshRenderer::setSharedMaterial(std::shared_ptr<Material> material) {
  shared_ = std::move(material);
  // Makes the next material() call copy again, so edits through it do not reach the newly shared
  // material.
  instanced_ = false;
}

// The first call replaces the shared material with a private copy, "Wood" becoming "Wood
// (Instance)"; later calls return that same copy.
Material& MeshRenderer::material() {
  if (!instanced_) {
    auto copy = shared_ ? std::make_shared<Material>(*shared_) : std::make_shared<Material>();
    copy->setName(copy->name() + " (Instance)");
    shared_ = std::move(copy);
    instanced_ = true;
  }
  return *shared_;
}

void Camera::setFieldOfView(float degrees) { fieldOfView_ = std::clamp(degrees, 1.0f, 179.0f); }

void Camera::setClipPlanes(float nearClip, float farClip) {
  // Written as negated comparisons so that NaN is refused as well.
  if (!(nearClip > 0.0f) || !(farClip > nearClip)) {
    Log::warning("camera '" + name() + "': clip planes need 0 < near < far; unchanged");
    return;
  }
  near_ = nearClip;
  far_ = farClip;
}

void Camera::onEnable() { LookState::current().cameras.emplace_back(this); }

void Camera::onDisable() {
  // Sweeps out references whose camera is gone, along with this one.
  std::erase_if(LookState::current().cameras,
                [this](const Ref<Camera>& c) { return c.get() == this || !c; });
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  for (const Ref<Camera>& c : LookState::current().cameras) {
    if (Camera* cam = c.get(); cam && cam->isActiveAndEnabled()) out.push_back(cam);
  }
  return out;
}

void Atmosphere::onEnable() { LookState::current().atmospheres.emplace_back(this); }

void Atmosphere::onDisable() {
  std::erase_if(LookState::current().atmospheres,
                [this](const Ref<Atmosphere>& a) { return a.get() == this || !a; });
}

Atmosphere* Atmosphere::current() {
  const auto& list = LookState::current().atmospheres;
  // Searches from the newest entry back, so the last one enabled wins.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (Atmosphere* a = it->get(); a && a->isActiveAndEnabled()) return a;
  }
  return nullptr;
}

Camera* Camera::main() {
  Camera* tagged = nullptr;
  Camera* any = nullptr;
  for (Camera* c : allCameras()) {
    // The strict comparison keeps the earlier enabled camera on a tie: depths 0, 2, 2 pick the
    // second.
    if (!any || c->depth() > any->depth()) any = c;
    if (c->compareTag(kMainCameraTag) && (!tagged || c->depth() > tagged->depth())) tagged = c;
  }
  return tagged ? tagged : any;
}

}  // namespace engine
