#pragma once

#include <glm/glm.hpp>

#include "engine/behaviour.h"

namespace engine {

enum class LightType { Directional, Point, Spot };

// A light for the renderer; a directional or spot light shines along its
// transform's +Z, a point or spot light reaches `range` metres.
class Light : public Behaviour {
 public:
  LightType type() const { return type_; }
  void setType(LightType type) { type_ = type; }
  glm::vec4 color() const { return color_; }
  void setColor(const glm::vec4& c) { color_ = c; }
  float intensity() const { return intensity_; }
  void setIntensity(float i) { intensity_ = i < 0.0f ? 0.0f : i; }
  float range() const { return range_; }
  void setRange(float r) { range_ = r < 0.0f ? 0.0f : r; }
  // A spot light's full cone, degrees, within 1..179.
  float spotAngle() const { return spotAngle_; }
  void setSpotAngle(float degrees) { spotAngle_ = degrees < 1.0f ? 1.0f : degrees > 179.0f ? 179.0f : degrees; }

 private:
  LightType type_ = LightType::Directional;
  glm::vec4 color_{1.0f, 0.96f, 0.84f, 1.0f};
  float intensity_ = 1.0f;
  float range_ = 10.0f;
  float spotAngle_ = 60.0f;
};

}  // namespace engine
