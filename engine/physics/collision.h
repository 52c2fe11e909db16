#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

struct ContactPoint {
  glm::vec3 point{0.0f};
  // Points from the other collider toward the one receiving the callback.
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
};

// A solid contact as seen from one side: everything here describes the other
// side, except the relative velocity, which is the other body's velocity
// relative to this one just before the step that made the contact.
struct Collision {
  Collider* collider = nullptr;
  // The other collider's rigid body object when it has one, else its own.
  GameObject* gameObject = nullptr;
  Rigidbody* rigidbody = nullptr;
  glm::vec3 relativeVelocity{0.0f};
  std::vector<ContactPoint> contacts;
};

struct RaycastHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
};

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

}  // namespace engine
