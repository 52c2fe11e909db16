#pragma once

#include <glm/glm.hpp>

#include "engine/behaviour.h"

namespace engine {

// Haze: fine dust drifting through the air around the viewer.
enum class ParticleKind { Rain, Snow, NightGlow, Dust, Haze };

// A weather or effect layer for the renderer: particles of one kind falling
// or floating around the object's transform while it is active and enabled.
class ParticleLayer : public Behaviour {
 public:
  ParticleLayer() = default;
  explicit ParticleLayer(ParticleKind kind, float rate = 200.0f) : kind_(kind), rate_(rate) {}

  ParticleKind kind() const { return kind_; }
  void setKind(ParticleKind kind) { kind_ = kind; }
  // Particles per second; never below 0.
  float rate() const { return rate_; }
  void setRate(float rate) { rate_ = rate < 0.0f ? 0.0f : rate; }
  glm::vec3 area() const { return area_; }
  void setArea(const glm::vec3& size) { area_ = size; }
  glm::vec4 color() const { return color_; }
  void setColor(const glm::vec4& c) { color_ = c; }

 private:
  ParticleKind kind_ = ParticleKind::Rain;
  float rate_ = 200.0f;
  glm::vec3 area_{40.0f, 20.0f, 40.0f};
  glm::vec4 color_{1.0f};
};

}  // namespace engine
