#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

// Heights on a square grid over XZ: `columns` points along x, `rows` along
// z, `cell` metres apart, point (0, 0) at `origin` (x, z). Shared by the
// terrain's mesh and its collider so the two never disagree.
struct HeightField {
  int columns = 0;
  int rows = 0;
  float cell = 1.0f;
  glm::vec2 origin{0.0f};
  std::vector<float> heights;  // row by row, rows.size() == columns * rows

  bool valid() const {
    return columns >= 2 && rows >= 2 && cell > 0.0f && heights.size() == static_cast<std::size_t>(columns) * rows;
  }
  float at(int i, int j) const {
    i = std::clamp(i, 0, columns - 1);
    j = std::clamp(j, 0, rows - 1);
    return heights[static_cast<std::size_t>(j) * columns + i];
  }
  glm::vec2 size() const { return glm::vec2(columns - 1, rows - 1) * cell; }
  // Height at (x, z) on the grid's triangles, each cell cut along its
  // diagonal from point (i, j) to (i + 1, j + 1), as the mesh and the
  // collider cut it; the edge's height outside the grid.
  float sample(float x, float z) const {
    if (!valid()) return 0.0f;
    return sampleWith(x, z, [this](int i, int j) { return at(i, j); });
  }
  // The same on the grid alone, the heights of its points from
  // `height(i, j)`: a caller that needs a few points need not work out all.
  template <class HeightAt>
  float sampleWith(float x, float z, HeightAt&& height) const {
    if (columns < 2 || rows < 2 || !(cell > 0.0f)) return 0.0f;
    const float fx = std::clamp((x - origin.x) / cell, 0.0f, static_cast<float>(columns - 1));
    const float fz = std::clamp((z - origin.y) / cell, 0.0f, static_cast<float>(rows - 1));
    const int i = std::min(static_cast<int>(fx), columns - 2), j = std::min(static_cast<int>(fz), rows - 2);
    const float u = fx - i, v = fz - j;
    const float h00 = height(i, j), h11 = height(i + 1, j + 1);
    if (u >= v) {
      const float h10 = height(i + 1, j);
      return h00 + (h10 - h00) * u + (h11 - h10) * v;
    }
    const float h01 = height(i, j + 1);
    return h00 + (h01 - h00) * v + (h11 - h01) * u;
  }
  float minHeight() const { return heights.empty() ? 0.0f : *std::min_element(heights.begin(), heights.end()); }
  float maxHeight() const { return heights.empty() ? 0.0f : *std::max_element(heights.begin(), heights.end()); }
};

}  // namespace engine
