#pragma once

#include <glm/glm.hpp>

#include "engine/behaviour.h"

namespace game {

// On a finish trigger that is a bay: the level ends once the player's
// hitched trailer stands wholly inside the trigger's box, as a driver backs
// it in; the cab touching the box alone does nothing.
class ParkingBay : public engine::Behaviour {
 public:
  // The trailer's footprint, width by length, centred on its object.
  glm::vec2 TrailerSize{2.4f, 9.0f};

  void fixedUpdate() override;
  // Whether a footprint of `size` at `centre` turned to `heading` (degrees)
  // lies inside this bay's box, seen from above.
  bool Holds(const glm::vec3& centre, float heading, glm::vec2 size) const;

 private:
  bool parked_ = false;
};

}  // namespace game
