#include "engine/physics/shape_rays_internal.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace engine::physics_detail {

namespace {

// One triangle, tested with the same sums in the same order as Bullet's
// triangle ray callback, so a hit lands where Bullet's would. Either face
// counts; the normal faces the ray's start.
bool triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, ShapeRay& ray) {
  const glm::vec3 n = glm::cross(b - a, c - a);
  const float plane = glm::dot(a, n);
  const float above = glm::dot(n, ray.from) - plane;
  const float below = glm::dot(n, ray.to) - plane;
  if (above * below >= 0.0f) return false;
  const float t = above / (above - below);
  if (!(t < ray.fraction)) return false;
  // A hair outside the edges still counts, so no ray slips between two triangles.
  const float tolerance = glm::dot(n, n) * -0.0001f;
  const glm::vec3 p = ray.from * (1.0f - t) + ray.to * t;
  const glm::vec3 pa = a - p, pb = b - p, pc = c - p;
  if (glm::dot(glm::cross(pa, pb), n) < tolerance) return false;
  if (glm::dot(glm::cross(pb, pc), n) < tolerance) return false;
  if (glm::dot(glm::cross(pc, pa), n) < tolerance) return false;
  const glm::vec3 unit = n / std::sqrt(glm::dot(n, n));
  ray.fraction = t;
  ray.normal = above <= 0.0f ? -unit : unit;
  return true;
}

// How far above a cell's highest corner, in its own height units and per
// unit of the cell's rise, a ray must keep to miss its triangles beyond any
// rounding of their tests: a point a hair outside a triangle still counts
// as inside (1e-4 of its size), so the hair may sit a little higher than the
// corners on a steep cell.
constexpr float kClearance = 0.01f;

// std::floor for a finite value well inside int's range, without the call
// to floorf that a machine without SSE4.1 makes for it.
int floorToInt(float x) {
  const int k = static_cast<int>(x);
  return k - (x < static_cast<float>(k) ? 1 : 0);
}

// The field's cells in the shape's space, for the rays that reach its triangles.
struct Cells {
  Cells(const HeightField& field, float fieldMiddle, const glm::vec3& fieldScaling)
      : f(field),
        middle(fieldMiddle),
        scaling(fieldScaling),
        width(field.columns - 1),
        length(field.rows - 1),
        halfWidth(static_cast<float>(width) / 2.0f),
        halfLength(static_cast<float>(length) / 2.0f) {}

  glm::vec3 corner(int i, int j) const {
    return glm::vec3(-halfWidth + static_cast<float>(i), f.heights[static_cast<std::size_t>(j) * f.columns + i] - middle,
                     -halfLength + static_cast<float>(j)) *
           scaling;
  }
  bool cell(int i, int j, ShapeRay& ray) const {
    if (i < 0 || j < 0 || i >= width || j >= length) return false;
    const glm::vec3 a = corner(i, j), b = corner(i + 1, j), c = corner(i, j + 1), d = corner(i + 1, j + 1);
    bool hit = triangle(a, b, d, ray);
    hit |= triangle(a, d, c, ray);
    return hit;
  }
  // The cells under a ray that crosses more than one, in order.
  bool walk(const glm::vec3& begin, const glm::vec3& end, int i, int j, ShapeRay& ray) const;

  const HeightField& f;
  float middle;
  glm::vec3 scaling;
  int width, length;
  float halfWidth, halfLength;
};

bool Cells::walk(const glm::vec3& begin, const glm::vec3& end, int i, int j, ShapeRay& ray) const {
  bool hit = false;
  if (glm::distance(begin, end) < 0.0001f) return false;
  glm::vec2 flat(end.x - begin.x, end.z - begin.z);
  const float run = glm::length(flat);
  if (run < 0.0001f) return cell(i, j, ray);
  flat /= run;
  // Walk the cells under the ray in order: `cross` is the run at which the
  // ray next crosses a grid line along that axis.
  const int stepI = flat.x > 0.0f ? 1 : (flat.x < 0.0f ? -1 : 0);
  const int stepJ = flat.y > 0.0f ? 1 : (flat.y < 0.0f ? -1 : 0);
  constexpr float kNever = FLT_MAX;
  const float deltaI = stepI != 0 ? 1.0f / std::abs(flat.x) : kNever;
  const float deltaJ = stepJ != 0 ? 1.0f / std::abs(flat.y) : kNever;
  float crossI = stepI > 0 ? (std::ceil(begin.x) - begin.x) * deltaI
                           : (stepI < 0 ? (begin.x - std::floor(begin.x)) * deltaI : kNever);
  float crossJ = stepJ > 0 ? (std::ceil(begin.z) - begin.z) * deltaJ
                           : (stepJ < 0 ? (begin.z - std::floor(begin.z)) * deltaJ : kNever);
  // Starting on a grid line: the first cell is the one the ray heads into.
  if (crossI == 0.0f) {
    crossI += deltaI;
    if (stepI < 0) --i;
  }
  if (crossJ == 0.0f) {
    crossJ += deltaJ;
    if (stepJ < 0) --j;
  }
  const long cells = std::labs(static_cast<long>(floorToInt(end.x)) - i) + std::labs(static_cast<long>(floorToInt(end.z)) - j) + 2;
  for (long n = 0; n <= cells; ++n) {
    const int ci = i, cj = j;
    float at;
    if (crossI < crossJ) {
      i += stepI;
      at = crossI;
      crossI += deltaI;
    } else {
      j += stepJ;
      at = crossJ;
      crossJ += deltaJ;
    }
    hit |= cell(ci, cj, ray);
    if (at > run) break;
    // Past the grid and heading away: nothing more to meet.
    if ((stepI >= 0 && ci >= width) || (stepI <= 0 && ci < 0) || (stepJ >= 0 && cj >= length) ||
        (stepJ <= 0 && cj < 0)) {
      break;
    }
  }
  return hit;
}

}  // namespace

bool rayHeightField(const HeightField& f, float middle, const glm::vec3& scaling, ShapeRay& ray) {
  if (!f.valid() || scaling.x == 0.0f || scaling.y == 0.0f || scaling.z == 0.0f) return false;
  const int width = f.columns - 1, length = f.rows - 1;
  // Grid units: a cell is 1 by 1, the grid's first point at 0.
  const glm::vec3 origin(0.5f * static_cast<float>(width), middle, 0.5f * static_cast<float>(length));
  const glm::vec3 begin = ray.from / scaling + origin, end = ray.to / scaling + origin;
  // Cells are counted in int: a ray from farther out than that, or not
  // finite, meets no cell.
  constexpr float kFarthest = 1e8f;
  if (!(std::abs(begin.x) <= kFarthest && std::abs(begin.z) <= kFarthest && std::abs(end.x) <= kFarthest &&
        std::abs(end.z) <= kFarthest && std::abs(begin.y) <= FLT_MAX && std::abs(end.y) <= FLT_MAX)) {
    return false;
  }
  const int i = floorToInt(begin.x), j = floorToInt(begin.z);
  if (i == floorToInt(end.x) && j == floorToInt(end.z)) {
    // The common case: a steep ray within one cell. Its triangles lie within
    // the heights of the cell's corners; when the ray, as far as it still
    // counts (to the nearest hit so far: most wheels meet a floor first),
    // keeps clear above them all, no triangle can be nearer.
    if (i < 0 || j < 0 || i >= width || j >= length) return false;
    const float* row = &f.heights[static_cast<std::size_t>(j) * f.columns + i];
    const float* next = row + f.columns;
    const float lowest = std::min(row[0], std::min(row[1], std::min(next[0], next[1])));
    const float highest = std::max(row[0], std::max(row[1], std::max(next[0], next[1])));
    const float reach = begin.y + (end.y - begin.y) * ray.fraction;
    if (std::min(begin.y, reach) > highest + kClearance * (1.0f + (highest - lowest))) return false;
    return Cells(f, middle, scaling).cell(i, j, ray);
  }
  return Cells(f, middle, scaling).walk(begin, end, i, j, ray);
}

}  // namespace engine::physics_detail
