/*
 * Draws the driving controls, speedometer and minimap over a level with Dear ImGui, and turns held
 * pads, fingers and keys into the runtime's driving axes. Each frame starts from one list of pad
 * rectangles, which is empty when the HUD must not show; drawing and input both follow from that
 * list. Rectangles hold min x, min y, max x, max y in screen units. The wheel's angle lives on
 * between frames so that it can spring back, and the road geometry is kept until another scene
 * load.
 */
#include "app/desktop/driving_hud.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/desktop/tap_targets.h"
#include "app/desktop/ui_art.h"
#include "app/desktop/ui_layout.h"
#include "app/desktop/ui_painter.h"
#include "app/desktop/ui_skin.h"
#include "app/desktop/window.h"
#include "app/road_triangles.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/scene_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "platform/vehicle/control_canvas.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_settings.h"

namespace desktop {
namespace {

constexpr ImGuiWindowFlags kHud = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings |
                                  ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoNav |
                                  ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoFocusOnAppearing;

// The extra alpha multiplies the colour's own: a fill with alpha 0.5 drawn at 0.82 ends at 0.41.
ImU32 color(const glm::vec4& c, float alpha = 1.0f) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a * alpha));
}

// The level's control panel, when one is up.
const vehicle::ControlCanvas* controlCanvas(engine::Runtime& runtime) {
  // Objects inactive in the hierarchy are passed over. With several active panels the last one
  // visited wins, as the walk has no early exit.
  const vehicle::ControlCanvas* found = nullptr;
  runtime.scenes().forEachObject([&](engine::GameObject& obj) {
    auto* canvas = obj.getComponent<vehicle::ControlCanvas>();
    if (canvas && obj.activeInHierarchy()) found = canvas;
  });
  return found;
}

// Finds a scene object by name and gives the rectangle the layout assigned to it. On false, *r is
// left untouched, so callers must test the result before reading it.
bool rectOf(const UiLayout& layout, const char* name, glm::vec4* r) {
  const engine::GameObject* o = engine::GameObject::find(name);
  const LaidOut* e = o ? layout.find(*o) : nullptr;
  if (!e) return false;
  *r = e->screen;
  return true;
}

// The first finger inside r (min x, min y, max x, max y), if any.
const glm::vec2* fingerIn(const glm::vec4& r, const std::vector<glm::vec2>& fingers) {
  // Edges count as inside, and the first match in list order wins. The result points into the
  // caller's vector, so it holds only while that vector is alive and unchanged.
  for (const glm::vec2& f : fingers) {
    if (f.x >= r.x && f.x <= r.z && f.y >= r.y && f.y <= r.w) return &f;
  }
  return nullptr;
}

// A press-and-hold pad with an icon: true while the pointer or a finger
// holds it down.
bool holdPad(const char* id, const glm::vec4& r, const char* icon, UiArt& art, const glm::vec4& fill,
             const std::vector<glm::vec2>& fingers) {
  ImGui::SetCursorScreenPos(ImVec2(r.x, r.y));
  // The button draws nothing; it only claims the area for the pointer. IsItemActive below asks
  // about the last submitted item, so no other widget may be put between the two.
  ImGui::InvisibleButton(id, ImVec2(r.z - r.x, r.w - r.y));
  TapTargets::noteLastItem(id);
  // ImGui has one active item at a time, so fingers are tested by position as well. That lets gas
  // and a steering pad be held together.
  const bool held = ImGui::IsItemActive() || fingerIn(r, fingers);
  ImDrawList* d = ImGui::GetWindowDrawList();
  const float round = std::min(r.z - r.x, r.w - r.y) * 0.24f;
  // A held pad and its border move 4 units down while the shadow stays 5 units down, so the pad
  // looks pressed in.
  const float sink = held ? 4.0f : 0.0f;
  d->AddRectFilled(ImVec2(r.x, r.y + 5), ImVec2(r.z, r.w + 5), IM_COL32(0, 0, 0, 90), round);
  d->AddRectFilled(ImVec2(r.x, r.y + sink), ImVec2(r.z, r.w + sink), color(fill, held ? 1.0f : 0.82f), round);
  d->AddRect(ImVec2(r.x, r.y + sink), ImVec2(r.z, r.w + sink), IM_COL32(255, 255, 255, 150), round, 0, 2.5f);
  const float side = std::min(r.z - r.x, r.w - r.y) * 0.62f;
  const glm::vec2 c((r.x + r.z) * 0.5f, (r.y + r.w) * 0.5f + sink);
  drawPicture(d, art, icon, {c.x - side * 0.5f, c.y - side * 0.5f, c.x + side * 0.5f, c.y + side * 0.5f}, glm::vec4(1.0f),
              true);
  return held;
}

// A panel over the level (pause, complete, a fade) hides the HUD with the rest.
bool underPanel(const UiLayout& layout) {
  for (const LaidOut& e : layout.elements()) {
    // Only an element whose paint rectangle differs from its laid-out rectangle can count as a
    // panel, and then only with an enabled image of alpha 0.5 or more. A fade at 0.4 therefore
    // leaves the HUD up, and one at 0.5 removes it.
    if (e.paint == e.screen) continue;
    const auto* image = e.object->getComponent<engine::Image>();
    if (image && image->enabled() && image->color().a >= 0.5f) return true;
  }
  return false;
}

}  // namespace

// Decides what the HUD shows. An empty list means no player vehicle, no active control panel, or a
// covering panel. Otherwise the speedometer comes first, and the gas and steering pads follow only
// for the mobile controller, which is how drawControls tells that mode from keyboard driving.
std::vector<HudPad> DrivingHud::pads(engine::Runtime& runtime, const UiLayout& layout, const UiSkin& skin) {
  std::vector<HudPad> out;
  if (!vehicle::VehicleController::currentPlayerVehicle() || !controlCanvas(runtime) || underPanel(layout)) return out;
  out.push_back({"speedometer", layout.hudRect(skin, "speedometer", {0.5f, 0.0f}, {0, 140}, {250, 250}), false});
  if (vehicle::settings().controllerType != vehicle::ControllerType::Mobile) return out;
  out.push_back({"gas", layout.hudRect(skin, "gas", {1.0f, 0.0f}, {-120, 160}, {170, 250}), true});
  glm::vec4 r;
  switch (vehicle::settings().mobileScheme) {
    case vehicle::MobileScheme::TouchButtons:
      if (rectOf(layout, "TouchButtons", &r)) {
        // Splits one rectangle into two pads with 8% of its width left free between them. For x
        // from 0 to 100 the left pad ends at 46 and the right one starts at 54, so a finger at 50
        // steers neither way.
        const float gap = (r.z - r.x) * 0.08f;
        const float mid = (r.x + r.z) * 0.5f;
        out.push_back({"steer-left", {r.x, r.y, mid - gap * 0.5f, r.w}, true});
        out.push_back({"steer-right", {mid + gap * 0.5f, r.y, r.z, r.w}, true});
      }
      break;
    case vehicle::MobileScheme::SteeringWheel:
      if (rectOf(layout, "SteeringWheel", &r)) out.push_back({"wheel", r, true});
      break;
    // Other schemes get no steering pad; the gyro scheme takes its steering from the mouse
    // position in drawControls.
    default: break;
  }
  return out;
}

// With feedInput false everything is still drawn, but no axis is written.
void DrivingHud::draw(engine::Runtime& runtime, const UiLayout& layout, const UiSkin& skin, UiArt& art,
                      const HeldKeys& keys, bool feedInput) {
  if (!vehicle::VehicleController::currentPlayerVehicle()) return;
  const std::vector<HudPad> all = pads(runtime, layout, skin);
  if (all.empty()) {
    // The list can be empty for other reasons too, so the panel is tested again here. The axes are
    // then written from the keys alone, which releases a gas pad or wheel that was held when the
    // panel came up.
    if (feedInput && underPanel(layout) && vehicle::settings().controllerType == vehicle::ControllerType::Mobile) {
      // Nothing of the pads is held under a panel; the keyboard still counts.
      engine::InputState& input = runtime.input();
      input.setAxis("Gas", keys.up ? 1.0f : 0.0f);
      input.setAxis("Brake", keys.down ? 1.0f : 0.0f);
      input.setAxis("Steer", (keys.right ? 1.0f : 0.0f) - (keys.left ? 1.0f : 0.0f));
    }
    return;
  }
  drawControls(runtime, layout, all, art, keys, feedInput);
  glm::vec4 map;
  // The map takes its place from the level's own "MiniMap" object and is left out when the layout
  // has none.
  if (rectOf(layout, "MiniMap", &map)) drawMinimap(runtime, map, skin, art);
  for (const HudPad& p : all) {
    if (p.slot == "speedometer") drawSpeedometer(p.rect, skin);
  }
}

// Draws the pads and sums up what holds them. Keys give the starting values, each pad adds to
// them, and the axes are written once at the end, so keyboard and touch work together.
void DrivingHud::drawControls(engine::Runtime& runtime, const UiLayout& layout, const std::vector<HudPad>& all,
                              UiArt& art, const HeldKeys& keys, bool feedInput) {
  const glm::vec2 screen = layout.screen();
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(screen.x, screen.y));
  // This window spans the whole screen and takes clicks, so it must not come to the front when one
  // of its pads is pressed, or it would rise over the other windows.
  ImGui::Begin("##drive-controls", nullptr, kHud | ImGuiWindowFlags_NoBringToFrontOnFocus);
  bool gas = keys.up, brake = keys.down;
  // Left and right held together cancel to 0.
  float steer = (keys.right ? 1.0f : 0.0f) - (keys.left ? 1.0f : 0.0f);
  const glm::vec4 green{0.16f, 0.62f, 0.3f, 1.0f}, slate{0.16f, 0.2f, 0.3f, 1.0f};
  bool mobile = false;
  for (const HudPad& p : all) {
    const glm::vec4& r = p.rect;
    if (p.slot == "gas") {
      mobile = true;
      // holdPad must stay on the left of the ||. With gas first, holding the up key would skip the
      // call, and the pad would be neither submitted nor drawn.
      gas = holdPad("##gas", r, "icon_gas", art, green, keys.fingers) || gas;
    } else if (p.slot == "steer-left") {
      if (holdPad("##left", r, "icon_left", art, slate, keys.fingers)) steer -= 1.0f;
    } else if (p.slot == "steer-right") {
      if (holdPad("##right", r, "icon_right", art, slate, keys.fingers)) steer += 1.0f;
    } else if (p.slot == "wheel") {
      const float radius = std::min(r.z - r.x, r.w - r.y) * 0.5f;
      const ImVec2 centre((r.x + r.z) * 0.5f, (r.y + r.w) * 0.5f);
      ImGui::SetCursorScreenPos(ImVec2(centre.x - radius, centre.y - radius));
      ImGui::InvisibleButton("##wheel", ImVec2(2 * radius, 2 * radius));
      TapTargets::noteLastItem("##wheel");
      // Fingers are tested against the whole rectangle, the mouse against the square around the
      // wheel. When both apply, the finger decides.
      const glm::vec2* finger = fingerIn(r, keys.fingers);
      if (ImGui::IsItemActive() || finger) {
        const float x = finger ? finger->x : ImGui::GetIO().MousePos.x;
        // Only the horizontal distance from the centre steers. With the centre at 200 and a radius
        // of 100, x = 250 gives 0.5, and x = 350 is clamped to 1.
        wheelAngle_ = std::clamp((x - centre.x) / radius, -1.0f, 1.0f);
      } else {
        // The angle shrinks by a fifth on each drawn frame: 1, 0.8, 0.64, and about 0.1 after ten.
        wheelAngle_ *= 0.8f;  // the wheel springs back when let go
      }
      steer += wheelAngle_;
      ImDrawList* d = ImGui::GetWindowDrawList();
      d->AddCircleFilled(centre, radius, IM_COL32(10, 14, 22, 120), 48);
      // The wheel's picture turned with the wheel: its four corners rotated.
      const float a = wheelAngle_ * 2.0f, c = std::cos(a), s = std::sin(a);
      // Takes a point in units of the radius and turns it by up to 2 radians, about 115 degrees.
      // Screen y grows downwards, so a positive angle turns clockwise, matching a steer to the
      // right.
      auto corner = [&](float x, float y) { return ImVec2(centre.x + (x * c - y * s) * radius, centre.y + (x * s + y * c) * radius); };
      const unsigned tex = art.texture("icon_wheel");
      // Without a texture the dark disc alone stands for the wheel, and steering works the same.
      if (tex) {
        d->AddImageQuad(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(tex)), corner(-0.95f, -0.95f),
                        corner(0.95f, -0.95f), corner(0.95f, 0.95f), corner(-0.95f, 0.95f));
      }
    }
  }
  // The level's own brake pedal also holds the brake axis down.
  glm::vec4 pedal;
  // The pedal has no button in this window, so it is tested by position. The last argument, false,
  // keeps ImGui from cutting the rectangle to the current window's clip area.
  if (mobile && rectOf(layout, "BrakeButton", &pedal) &&
      ((ImGui::IsMouseDown(0) && ImGui::IsMouseHoveringRect(ImVec2(pedal.x, pedal.y), ImVec2(pedal.z, pedal.w), false)) ||
       fingerIn(pedal, keys.fingers))) {
    brake = true;
  }
  if (mobile && vehicle::settings().mobileScheme == vehicle::MobileScheme::Gyro) {
    // Tilt by mouse: the pointer's distance from the middle of the window.
    const float x = ImGui::GetIO().MousePos.x;
    // ImGui reports a hugely negative position when there is no mouse, which must not read as full
    // left. In a window 1280 wide, x = 640 steers 0 and x = 960 steers 0.5.
    if (x >= 0.0f) steer += std::clamp((x / std::max(screen.x, 1.0f) - 0.5f) * 2.0f, -1.0f, 1.0f);
  }
  // End has to come before the early return below, since every Begin needs its End.
  ImGui::End();
  if (!mobile || !feedInput) return;  // keyboard driving reads the keys itself
  engine::InputState& input = runtime.input();
  input.setAxis("Gas", gas ? 1.0f : 0.0f);
  input.setAxis("Brake", brake ? 1.0f : 0.0f);
  // Keys, pads and wheel were added up, so the right key plus the right pad makes 2 and is cut to
  // 1 here.
  input.setAxis("Steer", std::clamp(steer, -1.0f, 1.0f));
  input.setAxis("Handbrake", keys.space ? 1.0f : 0.0f);
}

// Draws the dial from the player vehicle's speed, top speed and gear. A negative gear shows R even
// if the neutral flag is set, and gears count from 0, so gear 0 reads D1.
void DrivingHud::drawSpeedometer(const glm::vec4& r, const UiSkin& skin) {
  const vehicle::VehicleController* truck = vehicle::VehicleController::currentPlayerVehicle();
  if (!truck) return;
  const glm::vec2 screen(ImGui::GetIO().DisplaySize.x, ImGui::GetIO().DisplaySize.y);
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(screen.x, screen.y));
  ImGui::Begin("##speedometer", nullptr, kHud | ImGuiWindowFlags_NoInputs);
  ImDrawList* d = ImGui::GetWindowDrawList();
  const Palette& pal = skin.palette();
  const float radius = std::min(r.z - r.x, r.w - r.y) * 0.5f;
  const ImVec2 c((r.x + r.z) * 0.5f, (r.y + r.w) * 0.5f);
  d->AddCircleFilled(c, radius, IM_COL32(8, 10, 16, 215), 64);
  d->AddCircle(c, radius - 1.0f, IM_COL32(255, 255, 255, 70), 64, 2.0f);
  // At least 1, so that a top speed of 0 cannot cause a division by zero. The speed is taken
  // without its sign, so reversing fills the dial too.
  const float top = std::max(truck->topSpeed, 1.0f);
  const float speed = std::abs(truck->speed());
  // The arc starts at 135 degrees, the lower left with y pointing down, and runs 270 degrees
  // clockwise to the lower right. The gap at the bottom leaves room for the gear.
  const float a0 = 3.14159f * 0.75f, sweep = 3.14159f * 1.5f;
  d->PathArcTo(c, radius * 0.8f, a0, a0 + sweep, 48);
  d->PathStroke(IM_COL32(255, 255, 255, 45), 0, radius * 0.1f);
  const float t = std::clamp(speed / top, 0.0f, 1.0f);
  if (t > 0.005f) {
    d->PathArcTo(c, radius * 0.8f, a0, a0 + sweep * t, 48);
    // Past 85% of top speed the arc changes to the danger colour: with a top speed of 100, 80 is
    // still primary and 90 is danger.
    d->PathStroke(color(t > 0.85f ? pal.danger : pal.primary), 0, radius * 0.1f);
  }
  for (int i = 0; i <= 10; ++i) {
    const float a = a0 + sweep * i / 10.0f;
    // Ticks 0, 5 and 10 start further in, which makes them twice as long as the others.
    const float in = radius * (i % 5 == 0 ? 0.58f : 0.64f);
    d->AddLine(ImVec2(c.x + std::cos(a) * in, c.y + std::sin(a) * in),
               ImVec2(c.x + std::cos(a) * radius * 0.7f, c.y + std::sin(a) * radius * 0.7f), IM_COL32(255, 255, 255, 160),
               2.0f);
  }
  ImFont* font = ImGui::GetFont();
  char number[16];
  // The speed is not negative here, so adding 0.5 and cutting the fraction rounds to the nearest
  // whole number: 49.6 shows 50.
  std::snprintf(number, sizeof number, "%d", static_cast<int>(speed + 0.5f));
  const float big = radius * 0.5f;
  ImVec2 size = font->CalcTextSizeA(big, 1e9f, 0.0f, number);
  d->AddText(font, big, ImVec2(c.x - size.x * 0.5f, c.y - size.y * 0.62f), IM_COL32(255, 255, 255, 255), number);
  // The skin's text is only a label; the number above is not converted to match it.
  const std::string unit = skin.text("speedUnit", "km/h");
  const float small = radius * 0.17f;
  size = font->CalcTextSizeA(small, 1e9f, 0.0f, unit.c_str());
  d->AddText(font, small, ImVec2(c.x - size.x * 0.5f, c.y + big * 0.35f), IM_COL32(200, 205, 215, 255), unit.c_str());
  // The gear in a chip at the bottom: R, N or D with its number.
  std::string gear = truck->currentGear < 0 ? "R" : truck->neutralGear ? "N" : "D" + std::to_string(truck->currentGear + 1);
  const float gpx = radius * 0.24f;
  size = font->CalcTextSizeA(gpx, 1e9f, 0.0f, gear.c_str());
  // The chip is sized from the measured text, with 0.4 of the text height as padding at each side,
  // so two-digit gears fit as well.
  const ImVec2 g0(c.x - size.x * 0.5f - gpx * 0.4f, c.y + radius * 0.62f - gpx * 0.1f);
  const ImVec2 g1(c.x + size.x * 0.5f + gpx * 0.4f, c.y + radius * 0.62f + gpx * 1.1f);
  d->AddRectFilled(g0, g1, color(truck->currentGear < 0 ? pal.danger : pal.secondary), gpx * 0.3f);
  d->AddText(font, gpx, ImVec2(c.x - size.x * 0.5f, g0.y + gpx * 0.1f), IM_COL32(255, 255, 255, 255), gear.c_str());
  ImGui::End();
}

// Collects the map's geometry once per scene load and returns at once while the load count is
// unchanged. The lists must be cleared first, or the previous level's roads would stay on the map.
void DrivingHud::gatherRoads(engine::Runtime& runtime) {
  const std::uint64_t load = runtime.scenes().loadCount();
  if (load == roadsLoad_) return;
  roadsLoad_ = load;
  roads_.clear();
  trafficRoads_.clear();
  rails_.clear();
  // The road of the route, and the loops the traffic drives (their meshes
  // lie at the world's origin; their triangles are where the road is), and
  // the guard rails along their edges.
  runtime.scenes().forEachObject([&](engine::GameObject& obj) {
    const std::string& name = obj.name();
    if (name == "GuardRails") {
      const auto lines = app::railLines(obj);
      rails_.insert(rails_.end(), lines.begin(), lines.end());
      return;
    }
    const bool route = name == "Road";
    // "TrafficRoad_" is 12 characters long, and a further underscore after it rules a name out:
    // TrafficRoad_2 is taken, TrafficRoad_2_Left is not.
    const bool traffic = name.rfind("TrafficRoad_", 0) == 0 && name.find('_', 12) == std::string::npos;
    if (!route && !traffic) return;
    auto& into = route ? roads_ : trafficRoads_;
    for (const app::GroundTriangle& t : app::groundTriangles(obj)) into.push_back(t);
  });
}

// First gathers the points and their bounds, then fits those bounds into the square and draws from
// the bottom layer up. World points are flattened to x and z, so the y of a 2D point here is the
// world's z.
void DrivingHud::drawMinimap(engine::Runtime& runtime, const glm::vec4& r, const UiSkin& skin, UiArt& art) {
  struct Point {
    std::string name;
    glm::vec2 at;
  };
  std::vector<Point> checkpoints, goals;
  glm::vec2 lo(1e9f), hi(-1e9f);
  auto grow = [&](glm::vec2 p) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  };
  gatherRoads(runtime);
  // Only the route's own road widens the bounds. Traffic loops and rails that reach further are
  // cut off by the clip rectangle instead of shrinking the map.
  for (const app::GroundTriangle& t : roads_) {
    for (const glm::vec2& p : t) grow(p);
  }
  const vehicle::VehicleController* truck = vehicle::VehicleController::currentPlayerVehicle();
  runtime.scenes().forEachObject([&](engine::GameObject& obj) {
    // Inactive objects are left out, so a checkpoint that has been switched off leaves both the
    // bounds and the route line.
    if (!obj.activeInHierarchy()) return;
    const glm::vec3 p = obj.transform().position();
    const glm::vec2 at(p.x, p.z);
    const std::string& name = obj.name();
    // The route's checkpoints are numbered ground triggers (not the panels named alike).
    if (name.rfind("CheckPoint_", 0) == 0 && name.size() > 11 &&
        name.find_first_not_of("0123456789", 11) == std::string::npos && !obj.getComponent<engine::RectTransform>()) {
      checkpoints.push_back({name, at});
      grow(at);
      return;
    }
    if (name == "FinishTrigger" || name == "TrailerPoint") {
      goals.push_back({name, at});
      grow(at);
    }
  });
  // This return comes before Begin, so no window is left open without its End.
  if (!truck) return;
  const glm::vec3 tp = truck->transform().position();
  grow({tp.x, tp.z});
  const glm::vec2 screen(ImGui::GetIO().DisplaySize.x, ImGui::GetIO().DisplaySize.y);
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(screen.x, screen.y));
  // Over the game's UI, under the ads and dialogs drawn after it.
  ImGui::Begin("##minimap", nullptr, kHud | ImGuiWindowFlags_NoInputs);
  raiseCurrentUiWindow();
  ImDrawList* d = ImGui::GetWindowDrawList();
  const float side = std::min(r.z - r.x, r.w - r.y);
  const ImVec2 origin((r.x + r.z - side) * 0.5f, (r.y + r.w - side) * 0.5f);
  drawPicture(d, art, "minimap", {origin.x, origin.y, origin.x + side, origin.y + side}, glm::vec4(1.0f), false);
  const float margin = side * 0.1f;
  // At least one unit each way, so that k stays finite when all points coincide.
  const glm::vec2 span = glm::max(hi - lo, glm::vec2(1.0f));
  // One scale serves both axes to keep the shapes true. With side 200 the margin is 20; a span of
  // 800 by 400 gives k = 0.2 and a drawing of 160 by 80, centred.
  const float k = (side - 2 * margin) / std::max(span.x, span.y);
  const glm::vec2 mid = (lo + hi) * 0.5f;
  // North up: +Z to the top, +X to the right.
  auto map = [&](glm::vec2 w) {
    return ImVec2(origin.x + side * 0.5f + (w.x - mid.x) * k, origin.y + side * 0.5f - (w.y - mid.y) * k);
  };
  d->PushClipRect(ImVec2(origin.x + 3, origin.y + 3), ImVec2(origin.x + side - 3, origin.y + side - 3), true);
  // Neighbouring triangles share edges: without the soft edge of each, no
  // seams show between them.
  const ImDrawListFlags flags = d->Flags;
  d->Flags &= ~ImDrawListFlags_AntiAliasedFill;
  // The traffic loops go first so that the route's lighter road covers them where they overlap.
  for (const auto* list : {&trafficRoads_, &roads_}) {
    const ImU32 fill = list == &roads_ ? IM_COL32(150, 156, 172, 235) : IM_COL32(105, 110, 124, 200);
    for (const app::GroundTriangle& t : *list) d->AddTriangleFilled(map(t[0]), map(t[1]), map(t[2]), fill);
  }
  d->Flags = flags;
  // Thin and light, as the steel beams stand at the asphalt's edge.
  const float rail = std::max(1.0f, side * 0.006f);
  for (const auto& [a, b] : rails_) d->AddLine(map(a), map(b), IM_COL32(232, 236, 244, 235), rail);
  std::sort(checkpoints.begin(), checkpoints.end(), [](const Point& a, const Point& b) {
    // Compares the numbers after the 11 characters of "CheckPoint_". Compared as text,
    // CheckPoint_10 would come before CheckPoint_2.
    return std::strtoul(a.name.c_str() + 11, nullptr, 10) < std::strtoul(b.name.c_str() + 11, nullptr, 10);
  });
  // The route from the truck through the checkpoints still ahead.
  std::vector<ImVec2> route{map({tp.x, tp.z})};
  for (const Point& p : checkpoints) route.push_back(map(p.at));
  for (const Point& g : goals) {
    // Only the finish ends the route line; a TrailerPoint gets its square below but no line to it.
    if (g.name == "FinishTrigger") route.push_back(map(g.at));
  }
  if (route.size() > 1) d->AddPolyline(route.data(), static_cast<int>(route.size()), IM_COL32(255, 200, 40, 200), 0, 3.0f);
  const float dot = side * 0.035f;
  for (std::size_t i = 0; i < checkpoints.size(); ++i) {
    const ImVec2 at = map(checkpoints[i].at);
    // After sorting, the first entry is the lowest-numbered active checkpoint, so it is the one
    // shown larger and with a halo.
    if (i == 0) {
      d->AddCircleFilled(at, dot * 1.9f, IM_COL32(255, 210, 40, 90));
      d->AddCircleFilled(at, dot * 1.2f, IM_COL32(255, 210, 40, 255));
      d->AddCircle(at, dot * 1.2f, IM_COL32(40, 30, 0, 255), 0, 2.0f);
    } else {
      d->AddCircleFilled(at, dot * 0.8f, IM_COL32(255, 230, 150, 220));
    }
  }
  for (const Point& g : goals) {
    const ImVec2 at = map(g.at);
    const bool finish = g.name == "FinishTrigger";
    d->AddRectFilled(ImVec2(at.x - dot, at.y - dot), ImVec2(at.x + dot, at.y + dot),
                     finish ? IM_COL32(60, 220, 110, 255) : IM_COL32(90, 170, 255, 255), dot * 0.3f);
  }
  const glm::vec3 f = truck->transform().forward();
  const ImVec2 c = map({tp.x, tp.z});
  const float t = side * 0.06f;
  // The arrow follows the truck's forward direction, with z negated for the screen. Facing +Z on a
  // map with side 200, t is 12: the nose lies 12 above the centre and the rear corners 7.2 to each
  // side and 7.2 below.
  const ImVec2 nose(c.x + f.x * t, c.y - f.z * t);
  const ImVec2 l(c.x - f.z * t * 0.6f - f.x * t * 0.6f, c.y - f.x * t * 0.6f + f.z * t * 0.6f);
  const ImVec2 rr(c.x + f.z * t * 0.6f - f.x * t * 0.6f, c.y + f.x * t * 0.6f + f.z * t * 0.6f);
  d->AddTriangleFilled(nose, l, rr, color(skin.palette().danger));
  d->AddTriangle(nose, l, rr, IM_COL32(255, 255, 255, 255), 2.0f);
  d->PopClipRect();
  ImGui::End();
}

}  // namespace desktop
