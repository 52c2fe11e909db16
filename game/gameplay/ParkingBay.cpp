/*
 * In each physics step, finds the current level's trailer through Game_Manager and the selected
 * truck, and tests its footprint against the box collider on this object. Once a hitched trailer
 * fits, the truck's Vehicle_collision is told and runs the ordinary finish.
 */
#include "game/gameplay/ParkingBay.h"

#include <cmath>

#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "game/gameplay/Game_Manager.h"
#include "game/gameplay/GameplayCalls.h"
#include "game/gameplay/Vehicle_collision.h"
#include "platform/vehicle/trailer.h"

namespace game {

bool ParkingBay::Holds(const glm::vec3& centre, float heading, glm::vec2 size) const {
  const auto* box = getComponent<engine::BoxCollider>();
  if (!box) return false;
  const float h = glm::radians(heading);
  // Heading 0 faces +z with right at +x; heading 90 faces +x with right at -z.
  const glm::vec3 fwd(std::sin(h), 0.0f, std::cos(h)), right(fwd.z, 0.0f, -fwd.x);
  const glm::vec3 half = box->size() * 0.5f;
  for (float x : {-0.5f, 0.5f}) {
    for (float z : {-0.5f, 0.5f}) {
      const glm::vec3 corner = centre + right * (x * size.x) + fwd * (z * size.y);
      // Testing in the box's own space allows for a turned bay. A box is convex, so four corners
      // inside put the whole footprint inside.
      const glm::vec3 local = transform().inverseTransformPoint(corner) - box->center();
      if (std::abs(local.x) > half.x || std::abs(local.z) > half.z) return false;
    }
  }
  return true;
}

void ParkingBay::fixedUpdate() {
  if (parked_) return;
  Game_Manager* gm = Game_Manager::_Instance.get();
  engine::GameObject* truck = gm ? gm->Vehicle_Selected.get() : nullptr;
  auto* contacts = truck && truck->activeInHierarchy() ? truck->getComponent<Vehicle_collision>() : nullptr;
  if (!contacts || !GameplayCalls::Within(gm->Level_Number, contacts->TrailersAll.size())) return;
  engine::GameObject* trailer = contacts->TrailersAll[static_cast<std::size_t>(gm->Level_Number)].get();
  const auto* hitch = trailer && trailer->activeInHierarchy() ? trailer->getComponent<vehicle::Trailer>() : nullptr;
  if (!hitch || !hitch->hitched()) return;
  const engine::Transform& t = trailer->transform();
  const glm::vec3 f = t.forward();
  if (!Holds(t.position(), glm::degrees(std::atan2(f.x, f.z)), TrailerSize)) return;
  auto* trigger = getComponent<engine::BoxCollider>();
  if (!trigger) return;
  // Latched before the call, so later steps return at the top and the finish runs once.
  parked_ = true;
  contacts->TrailerParked(*trigger);
}

}  // namespace game
