#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/behaviour.h"
#include "engine/ref.h"
#include "engine/transform.h"

namespace game {

// The backdrop's orbit camera: the player drags to orbit the target, and
// without a drag it turns on its own at rotationSpeed.
class RotationAround_Object : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> target;
  float distance = 40.0f;
  float xSpeed = 250.0f;
  float ySpeed = 120.0f;
  float yMinLimit = -20.0f;
  float yMaxLimit = 80.0f;
  float rotationSpeed = 0.0f;
  float x = 0.0f;
  float y = 0.0f;
  float xx = 0.0f;
  float yy = 0.0f;
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  static bool isDrag;
  static bool isMousePressed;
  float counter = 0.0f;
  glm::vec3 mouseUpPosition{0.0f};
  glm::vec3 mouseDownPosition{0.0f};
  float xMouseMoved = 0.0f;
  float yMouseMoved = 0.0f;
  // The latest orbit camera created.
  static engine::Ref<RotationAround_Object> instance;

  static float ClampAngle(float angle, float min, float max);

  void awake() override;
  void start() override;
  void update() override;
  void lateUpdate() override;
  void onGui(const engine::GuiEvent& event) override;

  void StartCounting();

 private:
  void Place();
  static void TwoFingersStopDrag();
};

}  // namespace game
