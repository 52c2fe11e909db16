#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace app {

// A small software rasteriser for top-down maps: filled triangles, discs,
// thick lines and text, blended over an RGB picture.
class MapCanvas {
 public:
  MapCanvas(int width, int height, glm::vec3 background);
  int width() const { return width_; }
  int height() const { return height_; }

  void pixel(int x, int y, glm::vec3 colour, float alpha = 1.0f);
  void triangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec3 colour, float alpha = 1.0f);
  void quad(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d, glm::vec3 colour, float alpha = 1.0f);
  void disc(glm::vec2 centre, float radius, glm::vec3 colour, float alpha = 1.0f);
  void line(glm::vec2 a, glm::vec2 b, float width, glm::vec3 colour, float alpha = 1.0f);
  // Text with its top-left corner at `at`, `scale` times the 7-pixel font.
  void text(glm::vec2 at, const std::string& s, float scale, glm::vec3 colour);
  float textWidth(const std::string& s, float scale) const;

  // Writes an opaque PNG; false with one line in *error.
  bool writePng(const std::string& path, std::string* error) const;

 private:
  int width_, height_;
  std::vector<float> rgb_;
};

}  // namespace app
