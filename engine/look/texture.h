#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

namespace engine {

enum class TexturePattern { Solid, Stripes, Checker, Noise };

// A picture for the renderer, described rather than loaded: a size and a
// two-colour pattern (stripes and checks repeat `cells` times across; noise
// is a tiling grain between the colours, `cells` blobs across: asphalt,
// grass, gravel).
struct Texture {
  std::string name;
  int width = 64;
  int height = 64;
  TexturePattern pattern = TexturePattern::Solid;
  glm::vec4 color{1.0f};
  glm::vec4 secondColor{0.0f, 0.0f, 0.0f, 1.0f};
  int cells = 8;

  static std::shared_ptr<Texture> make(std::string name, TexturePattern pattern, glm::vec4 color,
                                       glm::vec4 secondColor = {0, 0, 0, 1}) {
    auto t = std::make_shared<Texture>();
    t->name = std::move(name);
    t->pattern = pattern;
    t->color = color;
    t->secondColor = secondColor;
    return t;
  }
  // The colour at texture coordinates uv (0..1, repeating).
  glm::vec4 sample(glm::vec2 uv) const;
};

}  // namespace engine
