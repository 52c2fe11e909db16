#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/behaviour.h"
#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/runtime.h"

namespace tumblo::test {

// Where two runs' recorded numbers first differ bit for bit; the shorter
// run's length when they never do.
template <class T>
std::size_t firstBitDifference(const std::vector<T>& a, const std::vector<T>& b) {
  const std::size_t n = std::min(a.size(), b.size());
  std::size_t i = 0;
  while (i < n && std::memcmp(&a[i], &b[i], sizeof(T)) == 0) ++i;
  return i;
}

// Appends every body's position, rotation and sleep as their bits (nothing
// for a body gone, a null); returns how many are asleep.
inline int appendPoses(std::vector<std::uint32_t>& out, const std::vector<engine::Rigidbody*>& bodies) {
  int asleep = 0;
  for (const engine::Rigidbody* rb : bodies) {
    if (!rb) continue;
    const glm::vec3 p = rb->position();
    const glm::quat r = rb->rotation();
    for (float f : {p.x, p.y, p.z, r.w, r.x, r.y, r.z}) out.push_back(std::bit_cast<std::uint32_t>(f));
    out.push_back(rb->isSleeping() ? 1u : 0u);
    asleep += rb->isSleeping() ? 1 : 0;
  }
  return asleep;
}

// Records contact callbacks as "<self> <kind> <other object>".
class ContactLog : public engine::Behaviour {
 public:
  explicit ContactLog(std::vector<std::string>* out) : out_(out) {}
  void onTriggerEnter(engine::Collider& other) override {
    lastOther = &other;
    note("trigger+", other.gameObject().name());
  }
  void onTriggerExit(engine::Collider& other) override {
    note("trigger-", other.gameObject().name());
  }
  void onCollisionEnter(const engine::Collision& c) override {
    last = c;
    note("collision+", c.gameObject->name());
  }
  void onCollisionExit(const engine::Collision& c) override {
    note("collision-", c.gameObject->name());
  }

  engine::Collider* lastOther = nullptr;
  engine::Collision last;

 private:
  void note(const char* kind, const std::string& other) {
    out_->push_back(name() + " " + kind + " " + other);
  }
  std::vector<std::string>* out_;
};

// One fixed step per frame keeps step counts exact.
inline engine::RuntimeOptions oneStepPerFrame() {
  engine::RuntimeOptions o;
  o.frameStep = 0.02;
  return o;
}

inline engine::GameObject& box(const std::string& name, const glm::vec3& position,
                               const glm::vec3& size, bool trigger = false,
                               engine::Transform* parent = nullptr) {
  engine::GameObject& o = engine::GameObject::create(name, parent);
  o.transform().setPosition(position);
  auto& c = o.addComponent<engine::BoxCollider>();
  c.setSize(size);
  c.setIsTrigger(trigger);
  return o;
}

inline engine::Rigidbody& body(engine::GameObject& o, float mass = 1.0f, bool gravity = true) {
  auto& rb = o.addComponent<engine::Rigidbody>();
  rb.setMass(mass);
  rb.setUseGravity(gravity);
  return rb;
}

// A wide flat ground with its top at y = 0.
inline engine::GameObject& ground() {
  return box("Ground", {0.0f, -0.5f, 0.0f}, {200.0f, 1.0f, 600.0f});
}

struct Vehicle {
  engine::GameObject* root = nullptr;
  engine::Rigidbody* rb = nullptr;
  std::vector<engine::WheelCollider*> wheels;

  void drive(float motor, float brake) {
    for (auto* w : wheels) {
      w->motorTorque = motor;
      w->brakeTorque = brake;
    }
  }
};

// A box body on wheels hung from its sides at the given lengthwise offsets.
inline Vehicle vehicle(const std::string& name, const glm::vec3& position, const glm::vec3& size,
                       float mass, const std::vector<float>& axles, float spring) {
  Vehicle v;
  v.root = &engine::GameObject::create(name);
  v.root->transform().setPosition(position);
  auto& hull = v.root->addComponent<engine::BoxCollider>();
  hull.setSize(size);
  hull.setCenter({0.0f, 0.5f, 0.0f});
  v.rb = &body(*v.root, mass);
  for (float z : axles) {
    for (float x : {-1.1f, 1.1f}) {
      auto& wheel = engine::GameObject::create(name + "Wheel", &v.root->transform());
      wheel.transform().setLocalPosition({x, 0.0f, z});
      auto& w = wheel.addComponent<engine::WheelCollider>();
      w.radius = 0.5f;
      w.suspensionDistance = 0.3f;
      w.suspensionSpring = spring;
      w.suspensionDamper = spring / 10.0f;
      v.wheels.push_back(&w);
    }
  }
  return v;
}

// The six-wheeled truck the levels use: 8 t, 8 m long, origin at axle height.
inline Vehicle truck(const glm::vec3& position) {
  return vehicle("Truck", position, {2.5f, 1.2f, 8.0f}, 8000.0f, {2.8f, -1.5f, -2.8f}, 120000.0f);
}

}  // namespace tumblo::test
