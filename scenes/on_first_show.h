#pragma once

#include <functional>
#include <utility>

#include "engine/behaviour.h"
#include "engine/game_object.h"

namespace scenes {

// Parts of an object that only the object shown needs, made the first time
// it wakes rather than with its scene. Added as the object's first
// component, so they are made before anything else of it wakes.
class OnFirstShow final : public engine::Behaviour {
 public:
  // Made with the object hidden, so they wake with the rest of it, in its
  // order.
  std::function<void()> hidden;
  // Made as the object wakes, before its children.
  std::function<void()> shown;
  void awake() override {
    auto build = std::exchange(hidden, nullptr);
    if (!build) return;
    gameObject().setActive(false);
    build();
    gameObject().setActive(true);
  }
  void onEnable() override {
    if (auto build = std::exchange(shown, nullptr)) build();
  }
};

}  // namespace scenes
