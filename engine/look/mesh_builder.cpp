/*
 * Builds triangle meshes from boxes, round shapes, turned profiles, extruded outlines and other
 * meshes, and computes mesh bounds. Shapes add points through vertex(), which applies the current
 * transform, and faces through triangle(), which corrects the winding under a mirroring transform,
 * so setTransform() has to precede the shapes it should place. Everything gathers in one mesh,
 * with each shape noting where its own vertices begin. take() hands that mesh over and leaves the
 * builder empty.
 */
#include "engine/look/mesh_builder.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

// Twice the signed area: positive when counter-clockwise.
float signedArea(const std::vector<glm::vec2>& p) {
  float a = 0.0f;
  for (std::size_t i = 0; i < p.size(); ++i) {
    // The modulo joins the last point to the first. The unit square taken counter-clockwise sums
    // to 2.
    const glm::vec2 u = p[i], v = p[(i + 1) % p.size()];
    a += u.x * v.y - v.x * u.y;
  }
  return a;
}

// Positive when a, b, c turn left, negative when they turn right, and zero when they lie on one
// line.
float cross2(glm::vec2 a, glm::vec2 b, glm::vec2 c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Expects a, b, c counter-clockwise. Points on an edge count as inside, so a corner touching a
// candidate ear blocks it.
bool inTriangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
  return cross2(a, b, p) >= 0.0f && cross2(b, c, p) >= 0.0f && cross2(c, a, p) >= 0.0f;
}

// Ear clipping of a counter-clockwise polygon; returns index triples.
std::vector<std::uint32_t> triangulate(const std::vector<glm::vec2>& p) {
  std::vector<std::uint32_t> out;
  std::vector<std::uint32_t> left(p.size());
  for (std::uint32_t i = 0; i < left.size(); ++i) left[i] = i;
  // Each pass that goes on removes one corner, so n - 3 passes are enough; n * n is only a
  // ceiling.
  std::size_t guard = left.size() * left.size();
  while (left.size() > 3 && guard-- > 0) {
    bool clipped = false;
    for (std::size_t i = 0; i < left.size(); ++i) {
      const std::uint32_t a = left[(i + left.size() - 1) % left.size()], b = left[i],
                          c = left[(i + 1) % left.size()];
      if (cross2(p[a], p[b], p[c]) <= 1e-9f) continue;  // reflex or flat corner
      bool blocked = false;
      for (std::uint32_t k : left) {
        if (k != a && k != b && k != c && inTriangle(p[k], p[a], p[b], p[c])) {
          blocked = true;
          break;
        }
      }
      if (blocked) continue;
      // The triple keeps the polygon's order, so the triangle is counter-clockwise too. Corner b
      // is then cut off and the search restarts on the smaller outline.
      out.insert(out.end(), {a, b, c});
      left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
      clipped = true;
      break;
    }
    if (!clipped) break;  // degenerate outline: fan the rest
  }
  // Normally emits just the last triangle: five corners give two clipped ears and one from here.
  for (std::size_t i = 1; i + 1 < left.size(); ++i) out.insert(out.end(), {left[0], left[i], left[i + 1]});
  return out;
}

}  // namespace

glm::vec3 Mesh::boundsMin() const {
  if (vertices.empty()) return glm::vec3(0.0f);
  // Starting from a real vertex and not from zero keeps the origin out of the bounds of a mesh
  // that lies away from it.
  glm::vec3 m = vertices.front().position;
  for (const MeshVertex& v : vertices) m = glm::min(m, v.position);
  return m;
}

glm::vec3 Mesh::boundsMax() const {
  if (vertices.empty()) return glm::vec3(0.0f);
  glm::vec3 m = vertices.front().position;
  for (const MeshVertex& v : vertices) m = glm::max(m, v.position);
  return m;
}

void MeshBuilder::setTransform(const glm::mat4& local) {
  transform_ = local;
  // The inverse transpose keeps normals perpendicular under uneven scale: with scale (2, 1, 1),
  // normal (1, 1, 0) becomes (0.5, 1, 0) before vertex() normalises it. The matrix must be
  // invertible, so no axis may be scaled to zero.
  normalMatrix_ = glm::transpose(glm::inverse(glm::mat3(local)));
  mirrored_ = glm::determinant(glm::mat3(local)) < 0.0f;
}

std::uint32_t MeshBuilder::vertex(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
  const glm::vec3 world = glm::vec3(transform_ * glm::vec4(p, 1.0f));
  glm::vec3 normal = normalMatrix_ * n;
  const float len = glm::length(normal);
  normal = len > 1e-8f ? normal / len : glm::vec3(0, 1, 0);
  mesh_.vertices.push_back({world, normal, uv});
  return static_cast<std::uint32_t>(mesh_.vertices.size() - 1);
}

void MeshBuilder::triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  // A mirroring transform turns the winding over; turn it back.
  if (mirrored_) std::swap(b, c);
  mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
}

// Takes the corners in order round the face, counter-clockwise from outside, and splits it along a
// to c.
void MeshBuilder::quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  triangle(a, b, c);
  triangle(a, c, d);
}

void MeshBuilder::box(const glm::vec3& size) {
  const glm::vec3 h = size * 0.5f;
  const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int a = 0; a < 3; ++a) {
    // Taking the next two axes cyclically makes u × v equal the face's axis, for example y × z =
    // x.
    const glm::vec3 u = axes[(a + 1) % 3], v = axes[(a + 2) % 3];
    for (float s : {1.0f, -1.0f}) {
      const glm::vec3 n = axes[a] * s;
      // u then v is counter-clockwise seen from +n; the far face swaps them.
      const glm::vec3 du = (s > 0 ? u : v), dv = (s > 0 ? v : u);
      // The products work per component, so each moves along one axis only. For size (2, 4, 6) on
      // the +x face, o is (1, -2, -3), eu is (0, 4, 0) and ev is (0, 0, 6). Each face has four
      // vertices of its own, which keeps the edges sharp.
      const glm::vec3 o = n * h - du * h - dv * h;
      const glm::vec3 eu = du * size, ev = dv * size;
      const std::uint32_t i0 = vertex(o, n, {0, 0});
      const std::uint32_t i1 = vertex(o + eu, n, {1, 0});
      const std::uint32_t i2 = vertex(o + eu + ev, n, {1, 1});
      const std::uint32_t i3 = vertex(o + ev, n, {0, 1});
      quad(i0, i1, i2, i3);
    }
  }
}

// Lays a grid over each of the six faces and pulls its points onto the rounded surface; a
// negligible radius falls back to the plain box.
void MeshBuilder::roundedBox(const glm::vec3& size, float radius, int segments) {
  const glm::vec3 h = glm::abs(size) * 0.5f;
  // The radius is held to half the shortest side: size (2, 4, 6) with radius 3 uses 1.
  const float r = std::clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
  if (r <= 1e-5f) {
    box(size);
    return;
  }
  segments = std::clamp(segments, 1, 12);
  const glm::vec3 inner = h - glm::vec3(r);
  // Samples along one axis: a quarter round at each end, flat between.
  const auto samples = [&](float half, float in) {
    std::vector<float> s;
    // With half side 1, r = 0.2 and 2 segments, the samples are about -1, -0.94, -0.8, 0.8, 0.94
    // and 1. The wide middle step is the flat part.
    for (int k = 0; k <= segments; ++k) s.push_back(-in - r * std::cos(0.5f * kPi * k / segments));
    for (int k = 0; k <= segments; ++k) s.push_back(in + r * std::sin(0.5f * kPi * k / segments));
    (void)half;
    return s;
  };
  const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int a = 0; a < 3; ++a) {
    const int ua = (a + 1) % 3, va = (a + 2) % 3;
    const std::vector<float> su = samples(h[ua], inner[ua]), sv = samples(h[va], inner[va]);
    for (float s : {1.0f, -1.0f}) {
      const auto first = static_cast<std::uint32_t>(mesh_.vertices.size());
      for (std::size_t j = 0; j < sv.size(); ++j) {
        for (std::size_t i = 0; i < su.size(); ++i) {
          glm::vec3 p(0.0f);
          p[a] = s * h[a];
          p[ua] = su[i];
          p[va] = sv[j];
          // The nearest point of the inner box is the centre of rounding. In the flat part p -
          // core points straight along the axis; at a face's border it leans 45 degrees, where the
          // neighbouring face arrives at the same position and normal.
          const glm::vec3 core = glm::clamp(p, -inner, inner);
          glm::vec3 n = p - core;
          const float len = glm::length(n);
          n = len > 1e-6f ? n / len : axes[a] * s;
          const glm::vec2 uv{(su[i] + h[ua]) / (2.0f * h[ua]), (sv[j] + h[va]) / (2.0f * h[va])};
          vertex(core + n * r, n, uv);
        }
      }
      const auto row = static_cast<std::uint32_t>(su.size());
      for (std::uint32_t j = 0; j + 1 < sv.size(); ++j) {
        for (std::uint32_t i = 0; i + 1 < row; ++i) {
          // Vertices lie row by row, so q + 1 is the next along u and q + row the next along v.
          // With 6 per row, j = 1 and i = 2 give first + 8, and the one above is first + 14.
          const std::uint32_t q = first + j * row + i;
          // u × v is +axis; the far face runs the other way round.
          if (s > 0) {
            quad(q, q + 1, q + row + 1, q + row);
          } else {
            quad(q, q + row, q + row + 1, q + 1);
          }
        }
      }
    }
  }
}

void MeshBuilder::cylinder(float radius, float height, int segments, bool caps) {
  segments = std::clamp(segments, 3, 128);
  const float hy = height * 0.5f;
  const auto first = static_cast<std::uint32_t>(mesh_.vertices.size());
  // One column more than there are segments: the last repeats the first position with u = 1, so
  // the texture does not run backwards across the seam.
  for (int s = 0; s <= segments; ++s) {
    const float t = 2.0f * kPi * static_cast<float>(s) / segments;
    const glm::vec3 n{std::cos(t), 0.0f, std::sin(t)};
    const float u = static_cast<float>(s) / segments;
    vertex(n * radius + glm::vec3(0, -hy, 0), n, {u, 0});
    vertex(n * radius + glm::vec3(0, hy, 0), n, {u, 1});
  }
  for (int s = 0; s < segments; ++s) {
    const std::uint32_t a = first + 2 * s;
    // Seen from outside, going round +theta runs clockwise when viewed from
    // +Y, so bottom, top, next top is counter-clockwise from outside.
    quad(a, a + 1, a + 3, a + 2);
  }
  if (!caps) return;
  for (float y : {-hy, hy}) {
    const glm::vec3 n{0, y > 0 ? 1.0f : -1.0f, 0};
    // The caps get vertices of their own, as the side's vertices carry radial normals.
    const std::uint32_t centre = vertex({0, y, 0}, n, {0.5f, 0.5f});
    for (int s = 0; s <= segments; ++s) {
      const float t = 2.0f * kPi * static_cast<float>(s) / segments;
      const float c = std::cos(t), sn = std::sin(t);
      vertex({radius * c, y, radius * sn}, n, {0.5f + 0.5f * c, 0.5f + 0.5f * sn});
    }
    for (int s = 0; s < segments; ++s) {
      const std::uint32_t a = centre + 1 + s;
      if (y > 0) {
        // Rising angle runs clockwise seen from above, so the top cap takes its rim points in
        // reverse.
        triangle(centre, a + 1, a);
      } else {
        triangle(centre, a, a + 1);
      }
    }
  }
}

void MeshBuilder::sphere(float radius, int segments) {
  segments = std::clamp(segments, 4, 128);
  std::vector<glm::vec2> profile;
  const int rings = segments / 2;
  // The profile climbs from the bottom pole to the top, the direction lathe() needs for outward
  // faces. With 8 segments there are 4 spans of 45 degrees each.
  for (int r = 0; r <= rings; ++r) {
    const float phi = kPi * static_cast<float>(r) / rings;
    // The poles exactly on the axis, so no sliver of a triangle turns inside out.
    const float across = (r == 0 || r == rings) ? 0.0f : radius * std::sin(phi);
    profile.push_back({across, -radius * std::cos(phi)});
  }
  lathe(profile, segments);
}

// Turns a profile of (radius, height) points round the Y axis. The outside lies to the right of
// the direction of travel, so an outer wall must be listed from bottom to top.
void MeshBuilder::lathe(const std::vector<glm::vec2>& profile, int segments) {
  if (profile.size() < 2) return;
  segments = std::clamp(segments, 3, 128);
  // Each profile span gets its own ring pair so creases stay sharp where the
  // profile turns a corner; normals are the span's outward side.
  for (std::size_t k = 0; k + 1 < profile.size(); ++k) {
    const glm::vec2 p0 = profile[k], p1 = profile[k + 1];
    const glm::vec2 d = p1 - p0;
    // Repeated points have no direction to normalise; their span is left out.
    if (glm::length(d) < 1e-7f) continue;
    // A span going straight up, d = (0, 1), gives side (1, 0), pointing away from the axis.
    const glm::vec2 side = glm::normalize(glm::vec2(d.y, -d.x));  // (radial, up)
    const auto first = static_cast<std::uint32_t>(mesh_.vertices.size());
    for (int s = 0; s <= segments; ++s) {
      const float t = 2.0f * kPi * static_cast<float>(s) / segments;
      const float c = std::cos(t), sn = std::sin(t);
      const glm::vec3 n{side.x * c, side.y, side.x * sn};
      const float u = static_cast<float>(s) / segments;
      // v follows the point's place in the list, not the length: with 5 points, span 1 covers 0.25
      // to 0.5.
      vertex({p0.x * c, p0.y, p0.x * sn}, n, {u, static_cast<float>(k) / (profile.size() - 1)});
      vertex({p1.x * c, p1.y, p1.x * sn}, n, {u, static_cast<float>(k + 1) / (profile.size() - 1)});
    }
    for (int s = 0; s < segments; ++s) {
      const std::uint32_t a = first + 2 * s;
      quad(a, a + 1, a + 3, a + 2);
    }
  }
}

void MeshBuilder::extrude(const std::vector<glm::vec2>& outline, float depth) {
  if (outline.size() < 3) return;
  std::vector<glm::vec2> p = outline;
  // Both the ear clipping and the wall normals rely on counter-clockwise order, so a clockwise
  // outline is turned round first.
  if (signedArea(p) < 0.0f) std::reverse(p.begin(), p.end());
  const float hz = depth * 0.5f;
  glm::vec2 lo = p.front(), hi = p.front();
  for (glm::vec2 q : p) {
    lo = glm::min(lo, q);
    hi = glm::max(hi, q);
  }
  // The floor keeps the cap uvs from dividing by zero when the outline has no width or height.
  const glm::vec2 span = glm::max(hi - lo, glm::vec2(1e-6f));
  const std::vector<std::uint32_t> tris = triangulate(p);
  for (float z : {hz, -hz}) {
    const glm::vec3 n{0, 0, z > 0 ? 1.0f : -1.0f};
    const auto first = static_cast<std::uint32_t>(mesh_.vertices.size());
    for (glm::vec2 q : p) vertex({q.x, q.y, z}, n, (q - lo) / span);
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
      if (z > 0) {
        triangle(first + tris[i], first + tris[i + 1], first + tris[i + 2]);
      } else {
        // The back cap is seen from the other side, so its triangles run the other way.
        triangle(first + tris[i], first + tris[i + 2], first + tris[i + 1]);
      }
    }
  }
  // Walls take u from the distance walked along the outline, so a square of side 2 gets 0 to 2, 2
  // to 4, 4 to 6 and 6 to 8. Each wall has its own vertices, which keeps the corners sharp.
  float along = 0.0f;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const glm::vec2 a = p[i], b = p[(i + 1) % p.size()];
    const glm::vec2 d = b - a;
    const float len = glm::length(d);
    if (len < 1e-7f) continue;
    const glm::vec3 n{d.y / len, -d.x / len, 0.0f};  // outward of a counter-clockwise outline
    const float u0 = along, u1 = along + len;
    along = u1;
    const std::uint32_t i0 = vertex({a.x, a.y, -hz}, n, {u0, 0});
    const std::uint32_t i1 = vertex({b.x, b.y, -hz}, n, {u1, 0});
    const std::uint32_t i2 = vertex({b.x, b.y, hz}, n, {u1, 1});
    const std::uint32_t i3 = vertex({a.x, a.y, hz}, n, {u0, 1});
    quad(i0, i1, i2, i3);
  }
}

namespace {

// Room for `more` items, growing geometrically so many small appends stay linear.
template <class T>
void makeRoom(std::vector<T>& v, std::size_t more) {
  // With 90 items, capacity 100 and 20 more to come, this reserves 200 and not 110, so the next
  // append need not reallocate.
  if (v.size() + more > v.capacity()) v.reserve(std::max(v.size() + more, v.capacity() * 2));
}

}  // namespace

void MeshBuilder::append(const Mesh& mesh) {
  const auto first = static_cast<std::uint32_t>(mesh_.vertices.size());
  makeRoom(mesh_.vertices, mesh.vertices.size());
  makeRoom(mesh_.indices, mesh.indices.size());
  // These vertices land from `first` onward, so the source's indices are shifted by it: with first
  // = 10, index 2 becomes 12.
  for (const MeshVertex& v : mesh.vertices) vertex(v.position, v.normal, v.uv);
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    triangle(first + mesh.indices[i], first + mesh.indices[i + 1], first + mesh.indices[i + 2]);
  }
}

void MeshBuilder::smoothGrid(std::uint32_t first, glm::ivec2 points) {
  const auto at = [&](int i, int j) -> glm::vec3 {
    // At the border the missing neighbour becomes the point itself, which leaves a one-sided
    // slope.
    i = std::clamp(i, 0, points.x - 1);
    j = std::clamp(j, 0, points.y - 1);
    return mesh_.vertices[first + j * points.x + i].position;
  };
  for (int j = 0; j < points.y; ++j) {
    for (int i = 0; i < points.x; ++i) {
      const glm::vec3 dx = at(i + 1, j) - at(i - 1, j);
      const glm::vec3 dz = at(i, j + 1) - at(i, j - 1);
      // With i running along +x and j along +z, dz × dx points up; the other order would point
      // down.
      glm::vec3 n = glm::cross(dz, dx);
      const float len = glm::length(n);
      mesh_.vertices[first + j * points.x + i].normal = len > 1e-8f ? n / len : glm::vec3(0, 1, 0);
    }
  }
}

Mesh MeshBuilder::take() {
  Mesh out = std::move(mesh_);
  // A moved-from mesh has no guaranteed contents, so it is reset for the next build. The transform
  // stays as set.
  mesh_ = {};
  // Meshes live as long as their scene: keep no room left over from growing.
  out.vertices.shrink_to_fit();
  out.indices.shrink_to_fit();
  return out;
}

}  // namespace engine
