#include "game/gameplay/Shadow.h"

#include <cmath>

namespace game {

void Shadow::start() { transform().setParent(nullptr, true); }

void Shadow::update() {
  // Where the shadow lies only shows.
  if (unseen()) return;
  engine::Transform* t = target.get();
  if (!t) return;
  transform().setPosition(t->position() + glm::vec3(0.0f, offset, 0.0f));
  // Keep the heading (y and w) and drop roll and pitch; normalised so the
  // rotation stays a rotation.
  const glm::quat r = t->rotation();
  glm::quat flat(r.w, 0.0f, r.y, 0.0f);
  const float length = std::sqrt(flat.w * flat.w + flat.y * flat.y);
  flat = length > 1e-6f ? glm::quat(flat.w / length, 0.0f, flat.y / length, 0.0f)
                        : glm::quat(1, 0, 0, 0);
  transform().setRotation(flat);
}

}  // namespace game
