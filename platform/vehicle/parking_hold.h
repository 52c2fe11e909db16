#pragma once

#include <span>

#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/transform.h"

namespace vehicle {

// Slower than this along its heading a vehicle on its parking brakes holds;
// faster, the brakes slide.
inline constexpr float kParkedBelowMs = 0.5f;

// Locked wheels on a slope hold as static friction does. The raycast wheels
// brake by taking away part of the rolling speed each step, which lets a
// braked vehicle creep downhill for ever, and their sideways grip does the
// same across a slope; once nearly still on its brakes, the body gets the
// push along the ground that cancels gravity's pull and what is left of its
// roll and slide, each up to what the brakes can hold (newtons). The slope is
// the ground's under those of `brakedWheels` on it, not the body's own pitch,
// which the load on its springs tilts; with none of them on the ground
// nothing holds.
void holdParked(engine::Rigidbody& body, const engine::Transform& t,
                std::span<const engine::WheelCollider* const> brakedWheels, float dt, float brakeForce);

}  // namespace vehicle
