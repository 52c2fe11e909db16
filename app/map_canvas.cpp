/*
 * Paints flat shapes in software into one array of float RGB values, which starts out filled with
 * the background colour. Quads, lines and text are broken down into triangles; triangles and discs
 * work out which pixels they cover and blend each one in through pixel(), which drops what falls
 * outside the picture. Later shapes blend over earlier ones, so the order of calls is the order of
 * paint. Values are turned into bytes only when writePng runs, so blending itself loses nothing to
 * rounding to 8 bits.
 */
#include "app/map_canvas.h"

#include <algorithm>
#include <cmath>

#include <stb_easy_font.h>
#include <stb_image_write.h>

namespace app {

MapCanvas::MapCanvas(int width, int height, glm::vec3 background)
    : width_(std::max(1, width)), height_(std::max(1, height)) {
  // The cast comes first so that the product is worked out in std::size_t and not in int.
  rgb_.resize(static_cast<std::size_t>(width_) * height_ * 3);
  for (std::size_t i = 0; i < rgb_.size(); i += 3) {
    rgb_[i] = background.r;
    rgb_[i + 1] = background.g;
    rgb_[i + 2] = background.b;
  }
}

void MapCanvas::pixel(int x, int y, glm::vec3 colour, float alpha) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  // Rows follow one another, three floats a pixel: in a picture 100 wide, pixel (2, 1) starts at
  // (1 * 100 + 2) * 3 = 306.
  float* p = &rgb_[(static_cast<std::size_t>(y) * width_ + x) * 3];
  for (int k = 0; k < 3; ++k) p[k] += (colour[k] - p[k]) * alpha;
}

void MapCanvas::triangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec3 colour, float alpha) {
  // Twice the signed area. Its sign gives the winding, and a value near zero means the corners lie
  // on one line and cover nothing.
  const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  if (std::abs(area) < 1e-6f) return;
  const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
  const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
  const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
  const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
  const auto edge = [](glm::vec2 p, glm::vec2 q, glm::vec2 r) {
    return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
  };
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const glm::vec2 p(x + 0.5f, y + 0.5f);
      const float w0 = edge(b, c, p), w1 = edge(c, a, p), w2 = edge(a, b, p);
      // Either winding will do, as long as the three edge values agree with the sign of the area.
      const bool inside = area > 0 ? (w0 >= 0 && w1 >= 0 && w2 >= 0) : (w0 <= 0 && w1 <= 0 && w2 <= 0);
      if (inside) pixel(x, y, colour, alpha);
    }
  }
}

void MapCanvas::quad(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d, glm::vec3 colour, float alpha) {
  // Split along the diagonal from a to c, so the corners must be given in order around the
  // outline.
  triangle(a, b, c, colour, alpha);
  triangle(a, c, d, colour, alpha);
}

void MapCanvas::disc(glm::vec2 centre, float radius, glm::vec3 colour, float alpha) {
  const int x0 = static_cast<int>(std::floor(centre.x - radius)), x1 = static_cast<int>(std::ceil(centre.x + radius));
  const int y0 = static_cast<int>(std::floor(centre.y - radius)), y1 = static_cast<int>(std::ceil(centre.y + radius));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      // With radius 3, a pixel centre 2.5 from the middle is covered fully, one at 3.2 by 0.3 and
      // one at 3.5 not at all.
      const float d = glm::length(glm::vec2(x + 0.5f, y + 0.5f) - centre);
      // One pixel of soft edge keeps the discs round at small sizes.
      const float cover = std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
      if (cover > 0.0f) pixel(x, y, colour, alpha * cover);
    }
  }
}

void MapCanvas::line(glm::vec2 a, glm::vec2 b, float width, glm::vec3 colour, float alpha) {
  glm::vec2 d = b - a;
  const float len = glm::length(d);
  if (len < 1e-4f) return;
  // Half the width, at right angles to the line: from (0, 0) to (10, 0) with width 4 this is (0,
  // 2). The ends are cut flat at a and b.
  const glm::vec2 n = glm::vec2(-d.y, d.x) / len * (width * 0.5f);
  quad(a + n, b + n, b - n, a - n, colour, alpha);
}

void MapCanvas::text(glm::vec2 at, const std::string& s, float scale, glm::vec3 colour) {
  // stb_easy_font writes quads of four vertices of 16 bytes: x, y, z, colour.
  static std::vector<char> buffer(1 << 16);
  std::string copy = s;
  // Each quad takes 64 bytes, so the buffer holds 1024 of them and longer text is cut off there.
  const int quads = stb_easy_font_print(0, 0, copy.data(), nullptr, buffer.data(), static_cast<int>(buffer.size()));
  const auto corner = [&](int q, int v) {
    const float* f = reinterpret_cast<const float*>(buffer.data() + (q * 4 + v) * 16);
    return at + glm::vec2(f[0], f[1]) * scale;
  };
  for (int q = 0; q < quads; ++q) quad(corner(q, 0), corner(q, 1), corner(q, 2), corner(q, 3), colour);
}

float MapCanvas::textWidth(const std::string& s, float scale) const {
  std::string copy = s;
  return static_cast<float>(stb_easy_font_width(copy.data())) * scale;
}

bool MapCanvas::writePng(const std::string& path, std::string* error) const {
  std::vector<std::uint8_t> bytes(rgb_.size());
  for (std::size_t i = 0; i < rgb_.size(); ++i) {
    bytes[i] = static_cast<std::uint8_t>(std::lround(std::clamp(rgb_[i], 0.0f, 1.0f) * 255.0f));
  }
  if (!stbi_write_png(path.c_str(), width_, height_, 3, bytes.data(), width_ * 3)) {
    *error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace app
