#include "engine/look/texture.h"

namespace engine {

glm::vec4 Texture::sample(glm::vec2 uv) const {
  const glm::vec2 f = uv - glm::floor(uv);
  const int cx = static_cast<int>(f.x * static_cast<float>(cells));
  const int cy = static_cast<int>(f.y * static_cast<float>(cells));
  switch (pattern) {
    case TexturePattern::Solid:
      return color;
    case TexturePattern::Stripes:
      return cx % 2 == 0 ? color : secondColor;
    case TexturePattern::Checker:
      return (cx + cy) % 2 == 0 ? color : secondColor;
  }
  return color;
}

}  // namespace engine
