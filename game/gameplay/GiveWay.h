#pragma once

#include <cstddef>

#include "platform/vehicle/autopilot.h"

namespace game {

// What an autopilot driving a level yields to: the level's traffic, each
// fatal ("Failed") mover driven round its path by a MovePathScript through a
// kinematic body, foretold along that path.
class GiveWay {
 public:
  // Gives `pilot` the traffic active now in place of what it yielded to;
  // returns how many movers that is.
  static std::size_t ToTraffic(vehicle::Autopilot& pilot);
};

}  // namespace game
