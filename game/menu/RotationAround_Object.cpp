/*
 * Orbits a target by keeping two angles, x for yaw and y for pitch, and rebuilding position and
 * rotation from them. onGui() turns pointer events into the isDrag flag, and lateUpdate() reads
 * that flag to choose between drag input and the idle turn, then clamps the pitch and calls
 * Place(). After a long enough swipe, StartCounting() ends the drag a moment later instead of the
 * release doing so.
 */
#include "game/menu/RotationAround_Object.h"

#include <algorithm>
#include <cmath>

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/process_reset.h"
#include "engine/time.h"

namespace game {

bool RotationAround_Object::isDrag = false;
bool RotationAround_Object::isMousePressed = false;
engine::Ref<RotationAround_Object> RotationAround_Object::instance;

namespace {
engine::ProcessResetEntry reset([] {
  RotationAround_Object::isDrag = false;
  RotationAround_Object::isMousePressed = false;
  RotationAround_Object::instance = nullptr;
});
// Screen movement per frame, in pixels, turned into degrees.
constexpr float kTouchFactor = 0.008f;
constexpr float kMouseFactor = 0.02f;
// A release after a drag this long on both axes lets the view follow on.
constexpr float kSwipePixels = 5.0f;
constexpr double kCountingRate = 0.02;
constexpr float kFollowSeconds = 0.01f;
}  // namespace

float RotationAround_Object::ClampAngle(float angle, float min, float max) {
  // Takes off one turn at most: 370 becomes 10, while 800 becomes 440 and is then held at max. The
  // inner std::max keeps the bounds ordered, which std::clamp requires.
  if (angle < -360.0f) angle += 360.0f;
  if (angle > 360.0f) angle -= 360.0f;
  return std::clamp(angle, min, std::max(min, max));
}

void RotationAround_Object::awake() { instance = this; }

void RotationAround_Object::start() {
  engine::Transform& t = transform();
  if (target) t.lookAt(*target);
  isDrag = false;
  const glm::vec3 angles = t.eulerAngles();
  y = angles.x;
  x = angles.y;
  if (auto* body = gameObject().getComponent<engine::Rigidbody>()) body->setFreezeRotation(true);
  if (target) Place();
}

void RotationAround_Object::TwoFingersStopDrag() {
  if (engine::App::isMobile() && engine::Input::touchCount() > 1) isDrag = false;
}

void RotationAround_Object::update() { TwoFingersStopDrag(); }

void RotationAround_Object::lateUpdate() {
  if (!target) return;
  if (isDrag && engine::App::isMobile()) {
    if (!engine::Input::touches().empty()) {
      const glm::vec2 moved = engine::Input::touches().front().deltaPosition;
      x += moved.x * xSpeed * kTouchFactor;
      y -= moved.y * ySpeed * kTouchFactor;
    }
  } else if (isDrag) {
    x += engine::Input::getAxis("Mouse X") * xSpeed * kMouseFactor;
    y -= engine::Input::getAxis("Mouse Y") * ySpeed * kMouseFactor;
  } else {
    // Only the idle turn is scaled by frame time, since drag input is already movement per frame.
    // With xSpeed at 250 the factor is 5, so a rotationSpeed of 2 turns 10 degrees per second.
    x += rotationSpeed * engine::Time::deltaTime() * xSpeed * kMouseFactor;
  }
  y = ClampAngle(y, yMinLimit, yMaxLimit);
  Place();
}

void RotationAround_Object::Place() {
  rotation = engine::quatFromEuler({y, x, 0.0f});
  position = rotation * glm::vec3(0.0f, 0.0f, -distance) + target->position();
  transform().setPositionAndRotation(position, rotation);
}

void RotationAround_Object::onGui(const engine::GuiEvent& event) {
  TwoFingersStopDrag();
  // The event carries the pointer: the first touch on mobile, else the mouse.
  const glm::vec3 pointer(event.position, 0.0f);
  switch (event.type) {
    case engine::GuiEventType::Press:
      mouseDownPosition = pointer;
      isMousePressed = true;
      break;
    case engine::GuiEventType::Drag:
      // A repeat left from the last release would clear isDrag in the middle of this drag.
      cancelInvoke(&RotationAround_Object::StartCounting);
      counter = 0.0f;
      isDrag = true;
      break;
    case engine::GuiEventType::Release:
      isMousePressed = false;
      mouseUpPosition = pointer;
      xMouseMoved = std::abs(mouseUpPosition.x - mouseDownPosition.x);
      yMouseMoved = std::abs(mouseUpPosition.y - mouseDownPosition.y);
      // Both axes must pass: a swipe of 30 by 2 pixels ends the drag at once.
      if (xMouseMoved >= kSwipePixels && yMouseMoved >= kSwipePixels) {
        invokeRepeating(&RotationAround_Object::StartCounting, kCountingRate, kCountingRate);
      } else {
        isDrag = false;
      }
      break;
  }
}

void RotationAround_Object::StartCounting() {
  counter += engine::Time::deltaTime();
  // With 0.016 second frames the first call already passes 0.01; with 0.008 second frames it takes
  // the second call, at 0.016.
  if (counter > kFollowSeconds) isDrag = false;
}

}  // namespace game
