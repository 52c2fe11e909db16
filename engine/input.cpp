/*
 * Turns keys, mouse and touches set between frames into one steady picture per frame. The setters
 * write pending state; beginFrame() compares it with what was latched before to get presses,
 * releases and movement, then swaps in the queued GUI events and may append events made from the
 * pointer. Touches come from an explicit list or from tracked fingers, whichever of setTouches()
 * and setTouch() was called last. The static Input calls forward to the current runtime's state.
 */
#include "engine/input.h"

#include <algorithm>

#include "engine/runtime.h"

namespace engine {

void InputState::setKey(const std::string& name, bool down) {
  // Setting a key to the state it already has changes nothing, so repeated downs never reach the
  // comparison in beginFrame().
  const bool changed = down ? nextHeld_.insert(name).second : nextHeld_.erase(name) > 0;
  if (!changed) return;
  keysMoved_ = true;
  for (int b = 0; b < kMouseButtons; ++b) {
    // A button set by its key name updates the bits too: "mouse 1" down turns 0b001 into 0b011.
    if (name == buttonNames()[b]) nextButtons_ = down ? nextButtons_ | (1u << b) : nextButtons_ & ~(1u << b);
  }
}

void InputState::setMouseButton(int button, bool down) { setKey(buttonName(button), down); }

const std::string* InputState::buttonNames() {
  // One initialiser per button: raising kMouseButtons alone would leave the added ones unnamed,
  // and setKey() would never set their bits.
  static const std::string names[kMouseButtons] = {buttonName(0), buttonName(1), buttonName(2)};
  return names;
}

bool InputState::holdsNamed(const std::set<std::string>& keys, int button) {
  // Serves buttons outside the tracked range, such as 3; the empty test first saves building the
  // name.
  return !keys.empty() && keys.count(buttonName(button)) > 0;
}

void InputState::beginFrame() {
  // Keys nobody touched since the last frame are all still held, none
  // pressed or let go.
  pressed_.clear();
  released_.clear();
  if (keysMoved_) {
    for (const auto& k : nextHeld_) {
      if (!held_.count(k)) pressed_.insert(k);
    }
    for (const auto& k : held_) {
      if (!nextHeld_.count(k)) released_.insert(k);
    }
    // Only after both loops, which need the old set.
    held_ = nextHeld_;
    keysMoved_ = false;
  }
  // With 0b001 held and 0b010 next, button 1 is pressed and button 0 released; heldButtons_ must
  // change last.
  pressedButtons_ = nextButtons_ & ~heldButtons_;
  releasedButtons_ = heldButtons_ & ~nextButtons_;
  heldButtons_ = nextButtons_;
  mouseDelta_ = nextMouse_ - mouse_;
  mouse_ = nextMouse_;
  if (fingerMode_) {
    trackFingers();
  } else {
    touches_ = nextTouches_;
  }
  // Events queued by hand come before those pointerEvents() appends.
  gui_.swap(nextGui_);
  nextGui_.clear();
  if (pointerGui_) pointerEvents();
}

void InputState::setTouches(std::vector<Touch> touches) {
  nextTouches_ = std::move(touches);
  fingers_.clear();
  fingerMode_ = false;
}

void InputState::setTouch(int fingerId, glm::vec2 position) {
  if (!fingerMode_) {
    // Carry fingers already down over from an explicit list.
    for (const Touch& t : touches_) {
      if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) {
        fingers_[t.fingerId] = t.position;
      }
    }
    fingerMode_ = true;
  }
  fingers_[fingerId] = position;
}

// The finger's last position remains in touches_, from which trackFingers() reports the end.
void InputState::releaseTouch(int fingerId) { fingers_.erase(fingerId); }

// Works out this frame's touches from the fingers held and last frame's.
void InputState::trackFingers() {
  std::vector<Touch> now;
  for (const Touch& before : touches_) {
    const bool wasDown = before.phase != TouchPhase::Ended && before.phase != TouchPhase::Canceled;
    auto held = fingers_.find(before.fingerId);
    if (held == fingers_.end()) {
      // A touch that had already ended is dropped here, so Ended lasts one frame.
      if (wasDown)
        now.push_back({before.fingerId, before.position, {0.0f, 0.0f}, TouchPhase::Ended});
    } else if (wasDown) {
      // From (10, 10) to (13, 10) gives (3, 0) and Moved; with no further setTouch() the next
      // frame gives Stationary.
      const glm::vec2 delta = held->second - before.position;
      const auto phase = delta == glm::vec2(0.0f) ? TouchPhase::Stationary : TouchPhase::Moved;
      now.push_back({before.fingerId, held->second, delta, phase});
    }
  }
  for (const auto& finger : fingers_) {
    const bool known = std::any_of(now.begin(), now.end(), [&](const Touch& t) {
      return t.fingerId == finger.first && t.phase != TouchPhase::Ended;
    });
    // Also reached by a finger that ended last frame and is down again: it begins anew.
    if (!known) now.push_back({finger.first, finger.second, {0.0f, 0.0f}, TouchPhase::Began});
  }
  touches_ = std::move(now);
}

// The GUI pass sees the pointer as press, drag and release: mouse buttons
// first; without any, the first touch stands in for the left button.
void InputState::pointerEvents() {
  bool fromMouse = false;
  for (int b = 0; b < kMouseButtons; ++b) {
    // Press wins over drag, so movement in the frame of the press makes no Drag event.
    if (mouseButtonDown(b)) {
      gui_.push_back({GuiEventType::Press, mouse_, {0.0f, 0.0f}, b});
    } else if (mouseButton(b) && mouseDelta_ != glm::vec2(0.0f)) {
      gui_.push_back({GuiEventType::Drag, mouse_, mouseDelta_, b});
    } else if (mouseButtonUp(b)) {
      gui_.push_back({GuiEventType::Release, mouse_, {0.0f, 0.0f}, b});
    }
    // A held but still button counts too, keeping touches from acting as a second left button.
    fromMouse = fromMouse || mouseButton(b) || mouseButtonUp(b);
  }
  if (fromMouse || touches_.empty()) return;
  const Touch& t = touches_.front();
  switch (t.phase) {
    case TouchPhase::Began:
      gui_.push_back({GuiEventType::Press, t.position, {0.0f, 0.0f}, 0});
      break;
    case TouchPhase::Moved:
      gui_.push_back({GuiEventType::Drag, t.position, t.deltaPosition, 0});
      break;
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
      gui_.push_back({GuiEventType::Release, t.position, {0.0f, 0.0f}, 0});
      break;
    case TouchPhase::Stationary:
      break;
  }
}

float InputState::axis(std::string_view name) const {
  // A value set by setAxis() wins over the pointer's movement, even when it is zero, and stays
  // until set again.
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
// The reference is to the live list, whose contents beginFrame() replaces.
const std::vector<Touch>& Input::touches() { return state().touches(); }

}  // namespace engine
