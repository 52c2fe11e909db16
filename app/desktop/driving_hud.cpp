#include "app/desktop/driving_hud.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "app/desktop/window.h"
#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "engine/look/mesh_renderer.h"
#include "engine/runtime.h"
#include "engine/scene_manager.h"
#include "platform/vehicle/control_canvas.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_settings.h"

namespace desktop {
namespace {

constexpr ImGuiWindowFlags kHud = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings |
                                  ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoNav |
                                  ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoFocusOnAppearing;

// A press-and-hold pad: true while the pointer holds it down.
bool holdPad(const char* label, ImVec2 pos, ImVec2 size) {
  ImGui::SetCursorScreenPos(pos);
  ImGui::InvisibleButton(label, size);
  const bool held = ImGui::IsItemActive();
  ImDrawList* d = ImGui::GetWindowDrawList();
  d->AddRectFilled(pos, ImVec2(pos.x + size.x, pos.y + size.y), held ? IM_COL32(255, 255, 255, 150) : IM_COL32(20, 20, 30, 120), 14.0f);
  const ImVec2 t = ImGui::CalcTextSize(label, nullptr, true);
  d->AddText(ImVec2(pos.x + (size.x - t.x) * 0.5f, pos.y + (size.y - t.y) * 0.5f), IM_COL32(255, 255, 255, 230), label);
  return held;
}

// Which on-screen panel the level shows now; -1 for none (keyboard driving).
int activeScheme(engine::Runtime& runtime) {
  int scheme = -1;
  runtime.scenes().forEachObject([&](engine::GameObject& obj) {
    auto* canvas = obj.getComponent<vehicle::ControlCanvas>();
    if (!canvas || !obj.activeInHierarchy()) return;
    if (vehicle::settings().controllerType != vehicle::ControllerType::Mobile) return;
    scheme = static_cast<int>(vehicle::settings().mobileScheme);
  });
  return scheme;
}

}  // namespace

void DrivingHud::draw(engine::Runtime& runtime, glm::vec2 screen, const HeldKeys& keys, const glm::vec4* mapRect,
                      bool showMap) {
  if (!vehicle::VehicleController::currentPlayerVehicle()) return;
  const int scheme = activeScheme(runtime);
  if (scheme >= 0) drawControls(runtime, screen, keys, scheme);
  if (showMap) drawMinimap(runtime, screen, mapRect);
}

void DrivingHud::drawControls(engine::Runtime& runtime, glm::vec2 screen, const HeldKeys& keys, int scheme) {
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(screen.x, screen.y));
  ImGui::Begin("##drive-controls", nullptr, kHud | ImGuiWindowFlags_NoBringToFrontOnFocus);
  const float pad = std::min(screen.x, screen.y) * 0.16f;
  const float margin = pad * 0.25f;
  const float bottom = screen.y - margin - pad;
  const bool gas = holdPad("GAS", ImVec2(screen.x - margin - pad, bottom - pad * 0.4f), ImVec2(pad, pad * 1.4f)) || keys.up;
  const bool brake = holdPad("BRAKE", ImVec2(screen.x - 2 * (margin + pad), bottom), ImVec2(pad, pad)) || keys.down;
  float steer = (keys.right ? 1.0f : 0.0f) - (keys.left ? 1.0f : 0.0f);
  const auto mode = static_cast<vehicle::MobileScheme>(scheme);
  if (mode == vehicle::MobileScheme::TouchButtons) {
    if (holdPad("<", ImVec2(margin, bottom), ImVec2(pad, pad))) steer -= 1.0f;
    if (holdPad(">", ImVec2(2 * margin + pad, bottom), ImVec2(pad, pad))) steer += 1.0f;
  } else if (mode == vehicle::MobileScheme::SteeringWheel) {
    const float r = pad * 0.9f;
    const ImVec2 centre(margin + r, screen.y - margin - r);
    ImGui::SetCursorScreenPos(ImVec2(centre.x - r, centre.y - r));
    ImGui::InvisibleButton("##wheel", ImVec2(2 * r, 2 * r));
    if (ImGui::IsItemActive()) {
      wheelAngle_ = std::clamp((ImGui::GetIO().MousePos.x - centre.x) / r, -1.0f, 1.0f);
    } else {
      wheelAngle_ *= 0.8f;  // the wheel springs back when let go
    }
    steer += wheelAngle_;
    ImDrawList* d = ImGui::GetWindowDrawList();
    d->AddCircle(centre, r, IM_COL32(230, 230, 230, 200), 40, r * 0.18f);
    const float a = wheelAngle_ * 2.0f;
    d->AddLine(centre, ImVec2(centre.x + std::sin(a) * r, centre.y - std::cos(a) * r), IM_COL32(230, 230, 230, 200), r * 0.12f);
  } else {
    // Tilt by mouse: the pointer's distance from the middle of the window.
    const float x = ImGui::GetIO().MousePos.x;
    if (x >= 0.0f) steer += std::clamp((x / std::max(screen.x, 1.0f) - 0.5f) * 2.0f, -1.0f, 1.0f);
    ImGui::GetWindowDrawList()->AddText(ImVec2(margin, margin), IM_COL32(255, 255, 255, 200), "Tilt: move the mouse left and right");
  }
  ImGui::End();
  engine::InputState& input = runtime.input();
  input.setAxis("Gas", gas ? 1.0f : 0.0f);
  input.setAxis("Brake", brake ? 1.0f : 0.0f);
  input.setAxis("Steer", std::clamp(steer, -1.0f, 1.0f));
  input.setAxis("Handbrake", keys.space ? 1.0f : 0.0f);
}

void DrivingHud::drawMinimap(engine::Runtime& runtime, glm::vec2 screen, const glm::vec4* mapRect) {
  struct Mark {
    glm::vec2 at, half;
    bool trigger;
  };
  std::vector<Mark> marks;
  glm::vec2 lo(1e9f), hi(-1e9f);
  const vehicle::VehicleController* truck = vehicle::VehicleController::currentPlayerVehicle();
  runtime.scenes().forEachObject([&](engine::GameObject& obj) {
    if (!obj.activeInHierarchy()) return;
    const bool trigger = [&] {
      for (auto* c : obj.getComponents<engine::Collider>()) if (c->isTrigger()) return true;
      return false;
    }();
    if (!trigger && !obj.getComponent<engine::MeshRenderer>()) return;
    if (!trigger && obj.transform().position().y > 0.5f) return;  // the route lies on the ground
    const glm::vec3 p = obj.transform().position();
    const glm::vec3 s = obj.transform().lossyScale();
    marks.push_back({{p.x, p.z}, {std::abs(s.x) * 0.5f, std::abs(s.z) * 0.5f}, trigger});
    lo = glm::min(lo, glm::vec2(p.x, p.z));
    hi = glm::max(hi, glm::vec2(p.x, p.z));
  });
  if (marks.empty() || !truck) return;
  const float side = mapRect ? std::min(mapRect->z, mapRect->w) : std::min(screen.x, screen.y) * 0.26f;
  const ImVec2 origin = mapRect ? ImVec2(mapRect->x, mapRect->y) : ImVec2(screen.x - side - 12.0f, 12.0f);
  const glm::vec2 span = glm::max(hi - lo, glm::vec2(1.0f));
  const float k = (side - 16.0f) / std::max(span.x, span.y);
  // North up: +Z to the top, +X to the right.
  auto map = [&](glm::vec2 w) {
    return ImVec2(origin.x + 8.0f + (w.x - lo.x) * k, origin.y + side - 8.0f - (w.y - lo.y) * k);
  };
  // Over the game's UI, under the ads and dialogs drawn after it.
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(screen.x, screen.y));
  ImGui::Begin("##minimap", nullptr, kHud | ImGuiWindowFlags_NoInputs);
  raiseCurrentUiWindow();
  ImDrawList* d = ImGui::GetWindowDrawList();
  d->AddRectFilled(origin, ImVec2(origin.x + side, origin.y + side), IM_COL32(10, 20, 15, 225), 8.0f);
  d->PushClipRect(origin, ImVec2(origin.x + side, origin.y + side), true);
  for (const Mark& m : marks) {
    const ImVec2 a = map(m.at - m.half), b = map(m.at + m.half);
    if (m.trigger) {
      d->AddCircleFilled(map(m.at), 4.0f, IM_COL32(255, 210, 40, 255));
    } else {
      d->AddRectFilled(ImVec2(a.x, b.y), ImVec2(b.x, a.y), IM_COL32(150, 150, 150, 110));
    }
  }
  const glm::vec3 tp = truck->transform().position();
  const glm::vec3 f = truck->transform().forward();
  const ImVec2 c = map({tp.x, tp.z});
  d->AddTriangleFilled(ImVec2(c.x + f.x * 9.0f, c.y - f.z * 9.0f), ImVec2(c.x - f.z * 5.0f, c.y - f.x * 5.0f),
                       ImVec2(c.x + f.z * 5.0f, c.y + f.x * 5.0f), IM_COL32(230, 50, 40, 255));
  d->PopClipRect();
  ImGui::End();
}

}  // namespace desktop
