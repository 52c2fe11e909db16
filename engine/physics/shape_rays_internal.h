#pragma once

// Rays against the two shapes wheels meet most, answered directly instead of
// through Bullet's general ray test: a height field and a box. Both work in
// the shape's own space and agree with what Bullet returns for the same
// shape. No Bullet types here, so tests can call them.

#include <algorithm>
#include <cfloat>

#include <glm/glm.hpp>

#include "engine/physics/height_field.h"

namespace engine::physics_detail {

// A ray from `from` to `to`. `fraction` is the closest hit so far (1 for
// none): a hit counts only when nearer, and then sets `fraction` and
// `normal` (unit length, facing the ray's start) and returns true.
struct ShapeRay {
  glm::vec3 from{0.0f};
  glm::vec3 to{0.0f};
  float fraction = 1.0f;
  glm::vec3 normal{0.0f};
};

// The field as Bullet's height field shape lays it out: centred on its
// bounds, `middle` the height halfway between its lowest and highest point,
// cells `scaling.x` by `scaling.z` apart, heights times `scaling.y`, each
// cell cut into two triangles along its diagonal from (i, j) to
// (i + 1, j + 1), as HeightField::sample cuts it. Walks only the cells
// under the ray.
bool rayHeightField(const HeightField& field, float middle, const glm::vec3& scaling, ShapeRay& ray);

// A box of these half extents centred on the origin. A ray that starts
// inside reports nothing, as Bullet's does. (In line: nearly every wheel
// ray meets a box.)
inline bool rayBox(const glm::vec3& half, ShapeRay& ray) {
  const glm::vec3 d = ray.to - ray.from;
  float enter = -FLT_MAX, leave = FLT_MAX;
  int axis = -1;
  for (int k = 0; k < 3; ++k) {
    if (d[k] == 0.0f) {
      if (ray.from[k] < -half[k] || ray.from[k] > half[k]) return false;
      continue;
    }
    const float a = (-half[k] - ray.from[k]) / d[k], b = (half[k] - ray.from[k]) / d[k];
    const float nearT = std::min(a, b), farT = std::max(a, b);
    if (nearT > enter) {
      enter = nearT;
      axis = k;
    }
    leave = std::min(leave, farT);
  }
  // Missed, started inside or beyond the ray's end.
  if (axis < 0 || enter > leave || enter < 0.0f || !(enter < ray.fraction)) return false;
  ray.fraction = enter;
  ray.normal = glm::vec3(0.0f);
  ray.normal[axis] = d[axis] > 0.0f ? -1.0f : 1.0f;
  return true;
}

}  // namespace engine::physics_detail
