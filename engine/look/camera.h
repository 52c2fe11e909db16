#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/behaviour.h"

namespace engine {

// A view of the scene for the renderer, looking along its transform's +Z.
class Camera : public Behaviour {
 public:
  static constexpr const char* kMainCameraTag = "MainCamera";

  float fieldOfView() const { return fieldOfView_; }
  // Vertical, degrees; kept within 1..179.
  void setFieldOfView(float degrees);
  float nearClip() const { return near_; }
  float farClip() const { return far_; }
  void setClipPlanes(float nearClip, float farClip);
  float depth() const { return depth_; }
  // Cameras draw in rising depth order; the highest ends on top.
  void setDepth(float depth) { depth_ = depth; }
  glm::vec4 backgroundColor() const { return background_; }
  void setBackgroundColor(const glm::vec4& c) { background_ = c; }

  // The camera the player looks through: among the active, enabled cameras,
  // the deepest one tagged "MainCamera", or else the deepest of all; null
  // when there is none.
  static Camera* main();
  // Active, enabled cameras of the current runtime, in the order enabled.
  static std::vector<Camera*> allCameras();

  void onEnable() override;
  void onDisable() override;

 private:
  float fieldOfView_ = 60.0f;
  float near_ = 0.3f;
  float far_ = 1000.0f;
  float depth_ = 0.0f;
  glm::vec4 background_{0.19f, 0.30f, 0.47f, 1.0f};
};

}  // namespace engine
