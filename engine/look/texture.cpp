/*
 * Computes a texture's colour at a point from its pattern, with no stored pixels. Texture::sample
 * wraps the coordinates into one tile, then picks a colour by cell or blends the two by grain.
 * That grain sums four octaves of valueNoise, which interpolates the hashed values from lattice.
 */
#include "engine/look/texture.h"

#include <cmath>
#include <cstdint>

namespace engine {
namespace {

float lattice(int x, int y, int period) {
  // The second modulo brings negative coordinates into range: with period 8, -1 becomes 7.
  x = ((x % period) + period) % period;
  y = ((y % period) + period) % period;
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

// Smooth value noise that wraps every `period` lattice cells.
float valueNoise(glm::vec2 p, int period) {
  const glm::vec2 i = glm::floor(p);
  glm::vec2 f = p - i;
  f = f * f * (3.0f - 2.0f * f);
  const int x = static_cast<int>(i.x), y = static_cast<int>(i.y);
  const float a = lattice(x, y, period), b = lattice(x + 1, y, period);
  const float c = lattice(x, y + 1, period), d = lattice(x + 1, y + 1, period);
  return (a + (b - a) * f.x) + ((c + (d - c) * f.x) - (a + (b - a) * f.x)) * f.y;
}

float grain(glm::vec2 f, int cells) {
  const int base = cells < 1 ? 1 : cells;
  float sum = 0.0f, weight = 0.5f, total = 0.0f;
  for (int octave = 0; octave < 4; ++octave) {
    // Each octave spans a whole number of periods over the tile, so opposite edges match.
    const int period = base << octave;
    sum += weight * valueNoise(f * static_cast<float>(period), period);
    total += weight;
    weight *= 0.5f;
  }
  // The weights add up to 0.9375, so dividing by them keeps the result within 0..1.
  return sum / total;
}

}  // namespace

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
    case TexturePattern::Noise: {
      // Stretches contrast around the middle: grain 0.3 gives 0.14, and grain below about 0.22
      // gives plain color.
      const float t = glm::clamp((grain(f, cells) - 0.5f) * 1.8f + 0.5f, 0.0f, 1.0f);
      return color + (secondColor - color) * t;
    }
  }
  return color;
}

}  // namespace engine
