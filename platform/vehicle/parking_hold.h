#pragma once

#include "engine/physics/rigidbody.h"
#include "engine/transform.h"

namespace vehicle {

// Locked wheels on a slope hold as static friction does. The raycast wheels
// brake by taking away part of the rolling speed each step, which lets a
// braked truck creep downhill for ever; once nearly still on its brakes, the
// body gets the push along its heading that cancels gravity's pull and what
// is left of its roll, up to what the brakes can hold (newtons).
void holdParked(engine::Rigidbody& body, const engine::Transform& t, float dt, float brakeForce);

}  // namespace vehicle
