/*
 * Couples a trailer to the player's truck, then brakes, holds and slows it each physics step.
 * Enabling finds the truck, links the two both ways and prepares the joint, which forms only at a
 * later physics step. So fixedUpdate watches for it to play the clunk, and reads the truck's pedal
 * and handbrake only while the joint holds. The tyre visuals follow the wheel poses in update,
 * apart from the physics.
 */
#include "platform/vehicle/trailer.h"

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/time.h"
#include "platform/vehicle/parking_hold.h"
#include "platform/vehicle/vehicle_controller.h"

namespace vehicle {

namespace {
constexpr float kGravity = 9.81f;
constexpr float kAirDensity = 1.2f;

// Heading of a transform about the vertical, radians, 0 facing +Z.
float headingOf(const engine::Transform& t) {
  const glm::vec3 f = t.forward();
  return std::atan2(f.x, f.z);
}
}  // namespace

void Trailer::onEnable() {
  if (wheels.empty()) {
    for (engine::WheelCollider* w : gameObject().getComponentsInChildren<engine::WheelCollider>()) {
      wheels.push_back(*w);
    }
  }
  VehicleController* truck = VehicleController::currentPlayerVehicle();
  engine::Rigidbody* truckBody = truck ? truck->getComponent<engine::Rigidbody>() : nullptr;
  auto* body = getComponent<engine::Rigidbody>();
  if (!truckBody || !body) {
    engine::Log::warning("Trailer on '" + name() + "': no player truck with a body to hitch to");
    return;
  }
  // Coupled at its placed pose, it starts from rest with the truck.
  body->setVelocity(glm::vec3(0.0f));
  body->setAngularVelocity(glm::vec3(0.0f));
  truck_ = *truck;
  truck->trailer = *this;
  if (!joint_) {
    // The joint forms at the next physics step, after its fields are set.
    joint_ = gameObject().addComponent<engine::HitchJoint>();
  }
  joint_->anchor = kingpin;
  joint_->yawLimit = yawLimit;
  joint_->connectedBody = *truckBody;
  joint_->setEnabled(true);
}

void Trailer::onDisable() {
  if (joint_) joint_->setEnabled(false);
  // Clears the truck's link only if it still names this trailer, so one hitched since then keeps
  // its own.
  if (VehicleController* t = truck_.get(); t && t->trailer.get() == this) t->trailer.reset();
  clunked_ = false;
}

float Trailer::articulation() const {
  const VehicleController* t = truck_.get();
  if (!t || !hitched()) return 0.0f;
  float d = headingOf(transform()) - headingOf(t->transform());
  // Folds the difference into half a turn either way: headings of -170 and 170 degrees differ by
  // -340, which becomes 20.
  d = std::remainder(d, 6.28318530718f);
  return glm::degrees(d);
}

void Trailer::update() {
  // The tyres only show.
  if (unseen()) return;
  for (std::size_t i = 0; i < wheels.size() && i < tyres.size(); ++i) {
    engine::WheelCollider* w = wheels[i].get();
    engine::Transform* t = tyres[i].get();
    if (!w || !t) continue;
    glm::vec3 p;
    glm::quat r;
    w->getWorldPose(p, r);
    t->setPositionAndRotation(p, r);
  }
}

void Trailer::fixedUpdate() {
  auto* body = getComponent<engine::Rigidbody>();
  if (!body) return;
  if (hitched() && !clunked_) {
    clunked_ = true;
    if (couplingClunk) {
      auto* speaker = getComponent<engine::AudioSource>();
      if (!speaker) {
        speaker = &gameObject().addComponent<engine::AudioSource>();
        speaker->setPlayOnAwake(false);
      }
      speaker->playOneShot(couplingClunk);
    }
  }
  // Air brakes worked from the truck's pedal. The spring brakes hold it
  // parked: once still on the truck's handbrake (at speed the handbrake is
  // the truck's own), and standing alone, its air line off.
  const VehicleController* t = truck_.get();
  // True only with a live truck, so the handbrake test below can use t without its own null check.
  const bool coupled = t && hitched();
  const float pedal = coupled ? t->appliedInput().brake : 0.0f;
  const bool still = std::abs(glm::dot(body->velocity(), transform().forward())) < kParkedBelowMs;
  const bool parked = still && (!coupled || t->appliedInput().handbrake);
  const float brake = parked ? maxBrakeTorque : pedal * maxBrakeTorque;
  // At least 1, so an empty wheel list does not divide by zero.
  const float count = static_cast<float>(std::max<std::size_t>(wheels.size(), 1));
  const float weightPerWheel = body->mass() * kGravity / count;
  std::vector<const engine::WheelCollider*>& braked = braked_;
  braked.clear();
  float radius = 0.0f;
  for (auto& ref : wheels) {
    engine::WheelCollider* w = ref.get();
    if (!w) continue;
    w->motorTorque = 0.0f;
    // The brake total is shared evenly: 30000 N·m over six wheels is 5000 each. Rolling resistance
    // is a force, so the radius turns it into torque.
    w->brakeTorque = brake / count + rollingCoefficient * weightPerWheel * w->radius;
    braked.push_back(w);
    if (radius <= 0.0f) radius = w->radius;
  }
  if (parked && !braked.empty()) {
    // Torque over radius gives the force the brakes can hold: 30000 N·m at 0.5 m is 60000 N.
    holdParked(*body, transform(), braked, engine::Time::deltaTime(), maxBrakeTorque / std::max(radius, 0.1f));
  }
  const glm::vec3 v = body->velocity();
  const float speed = glm::length(v);
  // Drag grows with the square of speed and opposes the motion: at 20 m/s with the default area,
  // 0.5 * 1.2 * 2 * 400 = 480 N.
  if (speed > 0.1f) body->addForce(-v * (0.5f * kAirDensity * dragArea * speed));
}

}  // namespace vehicle
