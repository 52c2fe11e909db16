#include "engine/input.h"

#include "engine/runtime.h"

namespace engine {

void InputState::setKey(const std::string& name, bool down) {
  if (down) {
    nextHeld_.insert(name);
  } else {
    nextHeld_.erase(name);
  }
}

void InputState::setMouseButton(int button, bool down) { setKey(buttonName(button), down); }

void InputState::beginFrame() {
  pressed_.clear();
  released_.clear();
  for (const auto& k : nextHeld_) {
    if (!held_.count(k)) pressed_.insert(k);
  }
  for (const auto& k : held_) {
    if (!nextHeld_.count(k)) released_.insert(k);
  }
  held_ = nextHeld_;
  mouseDelta_ = nextMouse_ - mouse_;
  mouse_ = nextMouse_;
  touches_ = nextTouches_;
  gui_.swap(nextGui_);
  nextGui_.clear();
}

float InputState::axis(std::string_view name) const {
  if (auto it = axes_.find(name); it != axes_.end()) return it->second;
  if (name == "Mouse X") return mouseDelta_.x;
  if (name == "Mouse Y") return mouseDelta_.y;
  return 0.0f;
}

namespace {
InputState& state() { return Runtime::current().input(); }
}  // namespace

float Input::getAxis(std::string_view name) { return state().axis(name); }
bool Input::getKey(std::string_view name) { return state().key(name); }
bool Input::getKeyDown(std::string_view name) { return state().keyDown(name); }
bool Input::getKeyUp(std::string_view name) { return state().keyUp(name); }
bool Input::getMouseButton(int button) { return state().mouseButton(button); }
bool Input::getMouseButtonDown(int button) { return state().mouseButtonDown(button); }
bool Input::getMouseButtonUp(int button) { return state().mouseButtonUp(button); }
glm::vec2 Input::mousePosition() { return state().mousePosition(); }
int Input::touchCount() { return state().touchCount(); }
const std::vector<Touch>& Input::touches() { return state().touches(); }

}  // namespace engine
