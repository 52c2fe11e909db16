#pragma once

#include <algorithm>
#include <string>

#include <glm/glm.hpp>

#include "engine/behaviour.h"

namespace engine {

enum class ImageType { Simple, Sliced, Filled };

// A picture on the UI: a sprite by name, tinted, optionally filled part way
// (a progress ring or bar). Data for the front end; setting it raises nothing.
class Image : public Behaviour {
 public:
  const std::string& sprite() const { return sprite_; }
  void setSprite(std::string sprite) { sprite_ = std::move(sprite); }
  glm::vec4 color() const { return color_; }
  void setColor(const glm::vec4& color) { color_ = color; }
  ImageType type() const { return type_; }
  void setType(ImageType type) { type_ = type; }
  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float amount) { fillAmount_ = std::clamp(amount, 0.0f, 1.0f); }

 private:
  std::string sprite_;
  glm::vec4 color_{1.0f};
  ImageType type_ = ImageType::Simple;
  float fillAmount_ = 1.0f;
};

}  // namespace engine
