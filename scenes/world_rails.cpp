// Guard rails along a level's roads. Each road the player may use (the
// route with its start yard and trailer bay, and every traffic loop) is a
// corridor: its centre line and the rail's distance from it. The rails are
// the edge of all corridors together: a rail point that falls inside any
// corridor is dropped, so the rails never cross a road, the inner rail of a
// tight bend gives way instead of folding over itself, and a traffic loop
// that crosses the route opens into it while its own rails close it off,
// so the crossing is no way out onto the open land.
#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/look/mesh_builder.h"
#include "engine/look/mesh_renderer.h"
#include "engine/physics/collider.h"
#include "engine/transform.h"
#include "scenes/world_look.h"

namespace scenes {
namespace {

constexpr float kStep = 1.0f;           // metres between the rails' samples
constexpr float kInsideSlack = 0.25f;   // a point this much inside a corridor still counts as its edge
constexpr float kYard = 10.0f;          // room kept ahead of the truck on the trailer point
// Room about the start: to turn the truck toward the road, or back it up.
constexpr float kStartRoom = 10.0f;
constexpr float kStartAhead = 8.0f, kStartBehind = 16.0f;
constexpr float kBayBeyond = 8.0f;      // room kept behind a coupled trailer
constexpr float kBayRoom = 5.0f;        // beyond the road's rails, about a bay's apron
constexpr float kTrafficClearance = 1.0f;  // beyond a traffic lane's edge
constexpr float kPostSpacing = 2.5f;
constexpr float kDrawnTolerance = 0.04f;    // metres a drawn rail may leave its line
constexpr float kColliderTolerance = 0.25f; // and a collider
constexpr float kLongestCollider = 30.0f;
constexpr float kTile = 120.0f;         // metres of rail merged into one mesh, for culling
constexpr float kColliderThickness = 0.35f;
constexpr float kColliderBelow = 0.5f;  // into the land, so nothing slips under on a slope
constexpr float kColliderHeight = 2.2f;  // above the beam: the truck's body meets it whatever its ride height

struct Corridor {
  std::vector<glm::vec2> line;
  float half = 0.0f;
  bool closed = false;
};

glm::vec2 directionOf(float headingDegrees) {
  const float h = glm::radians(headingDegrees);
  return {std::sin(h), std::cos(h)};
}

glm::vec2 tangentAt(const std::vector<glm::vec2>& line, std::size_t i, bool closed) {
  const std::size_t n = line.size();
  const glm::vec2 a = closed ? line[(i + n - 1) % n] : line[i > 0 ? i - 1 : 0];
  const glm::vec2 b = closed ? line[(i + 1) % n] : line[std::min(i + 1, n - 1)];
  const glm::vec2 t = b - a;
  return glm::length(t) > 1e-6f ? glm::normalize(t) : glm::vec2(0, 1);
}

glm::vec2 rightOf(glm::vec2 t) { return {t.y, -t.x}; }

// The corridor's edge as closed loops, each walked with its road on the left.
std::vector<std::vector<glm::vec2>> edgeLoops(const Corridor& c) {
  std::vector<std::vector<glm::vec2>> loops;
  const std::size_t n = c.line.size();
  if (n < 2) return loops;
  if (c.closed) {
    std::vector<glm::vec2> outer, inner;
    for (std::size_t i = 0; i < n; ++i) {
      const glm::vec2 s = rightOf(tangentAt(c.line, i, true));
      outer.push_back(c.line[i] + s * c.half);
      inner.push_back(c.line[i] - s * c.half);
    }
    // Which side is outside depends on the loop's winding: the road is on
    // the left of whichever way each is walked.
    float area = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
      const glm::vec2 a = c.line[i], b = c.line[(i + 1) % n];
      area += a.x * b.y - b.x * a.y;
    }
    if (area > 0.0f) std::swap(outer, inner);
    std::reverse(inner.begin(), inner.end());
    loops.push_back(std::move(outer));
    loops.push_back(std::move(inner));
    return loops;
  }
  std::vector<glm::vec2> loop;
  for (std::size_t i = 0; i < n; ++i) loop.push_back(c.line[i] + rightOf(tangentAt(c.line, i, false)) * c.half);
  // Round ends: half a circle about each end, from the right side to the left.
  const auto cap = [&](glm::vec2 centre, glm::vec2 forward) {
    const int steps = std::max(4, static_cast<int>(std::ceil(3.14159f * c.half / kStep)));
    const glm::vec2 right = rightOf(forward);
    for (int k = 1; k < steps; ++k) {
      const float a = 3.14159f * static_cast<float>(k) / steps;
      loop.push_back(centre + right * (c.half * std::cos(a)) + forward * (c.half * std::sin(a)));
    }
  };
  cap(c.line.back(), tangentAt(c.line, n - 1, false));
  for (std::size_t i = n; i-- > 0;) loop.push_back(c.line[i] - rightOf(tangentAt(c.line, i, false)) * c.half);
  cap(c.line.front(), -tangentAt(c.line, 0, false));
  loops.push_back(std::move(loop));
  return loops;
}

// The corridors' centre segments by grid cell, so a point asks only those near it.
class CorridorGrid {
 public:
  explicit CorridorGrid(const std::vector<Corridor>& corridors) {
    for (const Corridor& k : corridors) {
      const std::size_t n = k.line.size();
      const std::size_t segments = k.closed ? n : (n > 0 ? n - 1 : 0);
      for (std::size_t s = 0; s < segments; ++s) {
        const glm::vec2 a = k.line[s], b = k.line[(s + 1) % n];
        const glm::vec2 lo = glm::min(a, b) - glm::vec2(k.half), hi = glm::max(a, b) + glm::vec2(k.half);
        const float within = k.half - kInsideSlack;
        // A point outside this box lies farther than `within` from the
        // segment (by a centimetre, far more than any rounding).
        const glm::vec2 reach(std::max(within, 0.0f) + 0.01f);
        const Near near{a, b - a, glm::dot(b - a, b - a), within, glm::min(a, b) - reach, glm::max(a, b) + reach};
        for (int x = cellOf(lo.x); x <= cellOf(hi.x); ++x) {
          for (int z = cellOf(lo.y); z <= cellOf(hi.y); ++z) cells_[key(x, z)].push_back(near);
        }
      }
    }
  }
  // Strictly inside some corridor (its edge itself does not count).
  bool inside(glm::vec2 p) const {
    const auto it = cells_.find(key(cellOf(p.x), cellOf(p.y)));
    if (it == cells_.end()) return false;
    for (const Near& s : it->second) {
      if (p.x < s.lo.x || p.x > s.hi.x || p.y < s.lo.y || p.y > s.hi.y) continue;
      const float t = s.len2 > 1e-8f ? std::clamp(glm::dot(p - s.a, s.ab) / s.len2, 0.0f, 1.0f) : 0.0f;
      if (glm::length(p - (s.a + s.ab * t)) < s.within) return true;
    }
    return false;
  }

 private:
  // A centre segment from a by ab, the distance within which a point is
  // inside its corridor, and a box no such point lies outside.
  struct Near {
    glm::vec2 a, ab;
    float len2, within;
    glm::vec2 lo, hi;
  };
  static constexpr float kCell = 8.0f;
  static int cellOf(float v) { return static_cast<int>(std::floor(v / kCell)); }
  static std::int64_t key(int x, int z) { return (static_cast<std::int64_t>(x) << 32) ^ static_cast<std::uint32_t>(z); }
  std::unordered_map<std::int64_t, std::vector<Near>> cells_;
};

// Even samples along a loop, about `step` apart, closing back to its start.
std::vector<glm::vec2> resampleLoop(const std::vector<glm::vec2>& loop, float step) {
  std::vector<glm::vec2> out;
  for (std::size_t i = 0; i < loop.size(); ++i) {
    const glm::vec2 a = loop[i], b = loop[(i + 1) % loop.size()];
    const int n = std::max(1, static_cast<int>(std::ceil(glm::length(b - a) / step)));
    for (int k = 0; k < n; ++k) out.push_back(glm::mix(a, b, static_cast<float>(k) / n));
  }
  return out;
}

Corridor corridorOf(RailedStrip strip) { return {std::move(strip.line), strip.half, false}; }

std::vector<Corridor> levelCorridors(const LevelContent& level, const RoadContent& road) {
  std::vector<Corridor> out;
  out.push_back({roadLine(levelRoute(level), kStep, kRoadExtend).points, road.railOffset, false});
  for (RailedStrip& strip : railedStrips(level, road)) out.push_back(corridorOf(std::move(strip)));
  for (const TrafficContent& t : level.traffic) {
    std::vector<glm::vec2> lane = trafficLaneLine(t).points;
    // A closed line ends where it began: one copy of that point is enough.
    if (lane.size() > 1 && glm::length(lane.back() - lane.front()) < 1e-3f) lane.pop_back();
    if (lane.size() < 3) continue;
    out.push_back({std::move(lane), kTrafficLaneWidth * 0.5f + kTrafficClearance, true});
  }
  return out;
}

// Douglas-Peucker over the rail's 3D points: straight stretches become one
// piece, bends and hills keep the points they need.
void simplify(const std::vector<glm::vec3>& p, std::size_t a, std::size_t b, float tolerance,
              std::vector<std::size_t>& keep) {
  if (b <= a + 1) return;
  const glm::vec3 ab = p[b] - p[a];
  const float len2 = glm::dot(ab, ab);
  float worst = 0.0f;
  std::size_t at = a;
  for (std::size_t i = a + 1; i < b; ++i) {
    const float t = len2 > 1e-8f ? std::clamp(glm::dot(p[i] - p[a], ab) / len2, 0.0f, 1.0f) : 0.0f;
    const float d = glm::length(p[i] - (p[a] + ab * t));
    if (d > worst) {
      worst = d;
      at = i;
    }
  }
  if (worst <= tolerance) return;
  simplify(p, a, at, tolerance, keep);
  keep.push_back(at);
  simplify(p, at, b, tolerance, keep);
}

std::vector<glm::vec3> simplified(const std::vector<glm::vec3>& p, float tolerance, float longest) {
  if (p.size() < 3) return p;
  std::vector<std::size_t> keep{0};
  simplify(p, 0, p.size() - 1, tolerance, keep);
  keep.push_back(p.size() - 1);
  std::sort(keep.begin(), keep.end());
  std::vector<glm::vec3> out{p.front()};
  for (std::size_t k = 1; k < keep.size(); ++k) {
    // Long pieces are cut up, so none spans more than `longest`.
    const glm::vec3 from = p[keep[k - 1]], to = p[keep[k]];
    const int pieces = std::max(1, static_cast<int>(std::ceil(glm::length(to - from) / longest)));
    for (int i = 1; i <= pieces; ++i) out.push_back(glm::mix(from, to, static_cast<float>(i) / pieces));
  }
  return out;
}

// The W-shaped beam seen end on: (towards the road, up) from its back's
// foot, top at 0.33 m.
constexpr glm::vec2 kBeam[] = {{0.0f, 0.0f},    {0.07f, 0.05f}, {0.07f, 0.12f}, {0.025f, 0.165f},
                               {0.07f, 0.21f}, {0.07f, 0.28f}, {0.0f, 0.33f}};
constexpr float kBeamOut = 0.12f;  // the beam's back stands this far roadward of the posts' line

// The beam swept along one run of rail, mitred at its joints, front and back.
void sweepBeam(engine::MeshBuilder& b, const std::vector<glm::vec3>& run, float top) {
  if (run.size() < 2) return;
  engine::Mesh m;
  const std::uint32_t profile = std::size(kBeam);
  const float foot = top - kBeam[profile - 1].y;
  float along = 0.0f;
  for (std::size_t i = 0; i < run.size(); ++i) {
    const glm::vec3 prev = run[i > 0 ? i - 1 : 0], next = run[std::min(i + 1, run.size() - 1)];
    glm::vec2 t{next.x - prev.x, next.z - prev.z};
    t = glm::length(t) > 1e-6f ? glm::normalize(t) : glm::vec2(0, 1);
    const glm::vec2 road{-t.y, t.x};  // the road is on the rail's left
    if (i > 0) along += glm::length(run[i] - run[i - 1]);
    // Front (facing the road), then the flat back.
    for (std::uint32_t k = 0; k < profile; ++k) {
      const glm::vec2 q = kBeam[k];
      const glm::vec2 dq = kBeam[std::min(k + 1, profile - 1)] - kBeam[k > 0 ? k - 1 : 0];
      const glm::vec2 n2 = glm::normalize(glm::vec2(dq.y, -dq.x));  // roadward side of the profile
      const glm::vec3 n = glm::normalize(glm::vec3(road.x * n2.x, n2.y, road.y * n2.x));
      const glm::vec2 xz = glm::vec2(run[i].x, run[i].z) + road * (kBeamOut + q.x);
      m.vertices.push_back({{xz.x, run[i].y + foot + q.y, xz.y}, n, {along, q.y * 3.0f}});
    }
    for (float y : {0.0f, kBeam[profile - 1].y}) {
      const glm::vec2 xz = glm::vec2(run[i].x, run[i].z) + road * (kBeamOut - 0.005f);
      m.vertices.push_back({{xz.x, run[i].y + foot + y, xz.y}, glm::vec3(-road.x, 0.0f, -road.y), {along, y * 3.0f}});
    }
  }
  const std::uint32_t row = profile + 2;
  for (std::uint32_t i = 0; i + 1 < run.size(); ++i) {
    const std::uint32_t a = i * row, c = a + row;
    // Counter-clockwise seen from the side each face looks to.
    for (std::uint32_t k = 0; k + 1 < profile; ++k) {
      m.indices.insert(m.indices.end(), {a + k, a + k + 1, c + k + 1, a + k, c + k + 1, c + k});
    }
    const std::uint32_t bk = a + profile, bc = c + profile;
    m.indices.insert(m.indices.end(), {bk, bc, bc + 1, bk, bc + 1, bk + 1});
  }
  // Winding follows the walking direction: make every face look the way its normal does.
  for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    const glm::vec3 pa = m.vertices[m.indices[t]].position, pb = m.vertices[m.indices[t + 1]].position,
                    pc = m.vertices[m.indices[t + 2]].position;
    if (glm::dot(glm::cross(pb - pa, pc - pa), m.vertices[m.indices[t]].normal) < 0.0f) {
      std::swap(m.indices[t + 1], m.indices[t + 2]);
    }
  }
  b.setTransform(glm::mat4(1.0f));  // the points are the world's already
  b.append(m);
}

// Posts every few metres along a run, standing in the land.
void posts(engine::MeshBuilder& b, const std::vector<glm::vec3>& run, float top, float& carry) {
  for (std::size_t i = 0; i + 1 < run.size(); ++i) {
    const glm::vec3 a = run[i], c = run[i + 1];
    const float len = glm::length(glm::vec2(c.x - a.x, c.z - a.z));
    const glm::vec2 t = len > 1e-6f ? glm::vec2(c.x - a.x, c.z - a.z) / len : glm::vec2(0, 1);
    const float heading = glm::degrees(std::atan2(t.x, t.y));
    for (; carry < len; carry += kPostSpacing) {
      const glm::vec3 p = glm::mix(a, c, carry / len);
      constexpr float kSunk = 0.35f;  // of the post, in the ground
      glm::mat4 m = glm::translate(glm::mat4(1.0f), {p.x, p.y, p.z});
      m = glm::rotate(m, glm::radians(heading), glm::vec3(0, 1, 0));
      b.setTransform(glm::translate(m, {0.0f, (top + 0.02f - kSunk) * 0.5f, 0.0f}));
      b.box({0.15f, top + 0.02f + kSunk, 0.11f});
      // The spacer block that holds the beam off the post, on the road's side (-x).
      b.setTransform(glm::translate(m, {-kBeamOut * 0.5f, top - 0.165f, 0.0f}));
      b.box({kBeamOut, 0.3f, 0.1f});
    }
    carry -= len;
  }
}

}  // namespace

RailedStrip startYardOf(const LevelContent& level) {
  const glm::vec2 start{level.start.at.x, level.start.at.z};
  const glm::vec2 point{level.trailerPoint.at.x, level.trailerPoint.at.z};
  const glm::vec2 facing = directionOf(level.start.heading);
  // Nose-in, the trailer point behind: the truck backs straight out along
  // the road, and a yard there would open room to pass the point unhitched.
  const float toPoint = glm::dot(point - start, facing);
  if (toPoint < 0.0f) return {};
  // Ahead, room to drive on straight as far as the trailer point's foot.
  const float ahead = std::max(kStartAhead, toPoint);
  return {{start + facing * ahead, start - facing * kStartBehind}, kStartRoom};
}

RailedStrip trailerStandOf(const LevelContent& level, const RoadContent& road) {
  const glm::vec2 point{level.trailerPoint.at.x, level.trailerPoint.at.z};
  const glm::vec2 ahead = directionOf(level.trailerPoint.heading);
  return {{point + ahead * kYard, point - ahead * (level.trailerLength + kBayBeyond)}, road.railOffset};
}

std::vector<RailedStrip> railedStrips(const LevelContent& level, const RoadContent& road) {
  std::vector<RailedStrip> out;
  if (RailedStrip yard = startYardOf(level); yard.line.size() >= 2) out.push_back(std::move(yard));
  out.push_back(trailerStandOf(level, road));
  // A bay finish is backed into along its apron, off the route's end,
  // with room for the trailer to swing as it is lined up.
  if (std::vector<glm::vec2> apron = bayApron(level); apron.size() >= 2) {
    out.push_back({std::move(apron), road.railOffset + kBayRoom});
  }
  return out;
}

glm::vec2 besideStart(const LevelContent& level, const RoadContent& road, float margin) {
  const std::vector<Corridor> corridors = levelCorridors(level, road);
  // How far `p` stands outside the nearest corridor's rails (negative: inside).
  const auto outside = [&corridors](glm::vec2 p) {
    float best = 1e9f;
    for (const Corridor& k : corridors) {
      const std::size_t n = k.line.size();
      const std::size_t segments = k.closed ? n : (n > 0 ? n - 1 : 0);
      if (n == 1) best = std::min(best, glm::length(p - k.line[0]) - k.half);
      for (std::size_t s = 0; s < segments; ++s) {
        const glm::vec2 a = k.line[s], ab = k.line[(s + 1) % n] - a;
        const float len2 = glm::dot(ab, ab);
        const float t = len2 > 1e-8f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        best = std::min(best, glm::length(p - (a + ab * t)) - k.half);
      }
    }
    return best;
  };
  const glm::vec2 start{level.start.at.x, level.start.at.z};
  const glm::vec2 right = rightOf(directionOf(level.start.heading));
  // The truck's right first, then its left; the nearest clear spot on either.
  for (float side : {1.0f, -1.0f}) {
    for (float d = 6.0f; d <= 60.0f; d += 0.5f) {
      const glm::vec2 p = start + right * side * d;
      if (outside(p) >= margin) return p;
    }
  }
  return start + right * (road.railOffset + margin);
}

RoadLine trafficLaneLine(const TrafficContent& traffic) {
  // The vans drive straight from waypoint to waypoint: the lane keeps to
  // those legs, rounding each corner within a metre of it.
  std::vector<glm::vec2> corners;
  for (const glm::vec3& w : traffic.path) corners.push_back({w.x, w.z});
  if (corners.size() < 2) return {};
  return roadLine(corners, kStep, 0.0f, true, 1.0f);
}

std::vector<std::vector<glm::vec2>> guardRailLines(const LevelContent& level, const RoadContent& road) {
  const std::vector<Corridor> corridors = levelCorridors(level, road);
  const CorridorGrid grid(corridors);
  std::vector<std::vector<glm::vec2>> runs;
  for (const Corridor& c : corridors) {
    for (const std::vector<glm::vec2>& edge : edgeLoops(c)) {
      const std::vector<glm::vec2> loop = resampleLoop(edge, kStep);
      std::vector<char> kept(loop.size());
      for (std::size_t i = 0; i < loop.size(); ++i) kept[i] = !grid.inside(loop[i]);
      // Walk from a dropped point, so a run never wraps round the loop's start.
      const auto gap = std::find(kept.begin(), kept.end(), 0);
      if (gap == kept.end()) {
        runs.push_back(loop);
        runs.back().push_back(loop.front());
        continue;
      }
      const std::size_t first = static_cast<std::size_t>(gap - kept.begin());
      std::vector<glm::vec2> run;
      for (std::size_t k = 1; k <= loop.size(); ++k) {
        const std::size_t i = (first + k) % loop.size();
        if (kept[i]) {
          run.push_back(loop[i]);
        } else if (!run.empty()) {
          if (run.size() >= 2) runs.push_back(std::move(run));
          run.clear();
        }
      }
      if (run.size() >= 2) runs.push_back(std::move(run));
    }
  }
  return runs;
}

RailPlan railPlan(const LevelContent& content, const RoadContent& road, const engine::HeightField& field) {
  RailPlan plan;
  plan.top = road.railHeight;
  plan.material = road.railMaterial;
  std::map<std::pair<int, int>, std::vector<std::vector<glm::vec3>>> tiles;
  for (const std::vector<glm::vec2>& line : guardRailLines(content, road)) {
    std::vector<glm::vec3> run;
    for (glm::vec2 p : line) run.push_back({p.x, field.sample(p.x, p.y), p.y});
    const glm::vec3 mid = run[run.size() / 2];
    tiles[{static_cast<int>(std::floor(mid.x / kTile)), static_cast<int>(std::floor(mid.z / kTile))}].push_back(
        simplified(run, kDrawnTolerance, 1e9f));
    // The colliders: a chain of thin boxes, standing on the rail's line.
    const std::vector<glm::vec3> solid = simplified(run, kColliderTolerance, kLongestCollider);
    for (std::size_t i = 0; i + 1 < solid.size(); ++i) {
      const glm::vec3 a = solid[i], c = solid[i + 1];
      const float len = glm::length(c - a);
      if (len < 0.05f) continue;
      const glm::vec3 up(0, 1, 0);
      // Pieces overlap a little at the joints, so a bend has no chink.
      plan.pieces.push_back({(a + c) * 0.5f + up * (kColliderHeight * 0.5f - kColliderBelow),
                             engine::lookRotation(glm::normalize(c - a)),
                             {kColliderThickness, kColliderHeight, len + kColliderThickness}});
    }
  }
  for (auto& [tile, runs] : tiles) plan.tiles.push_back({tile, std::move(runs)});
  return plan;
}

void buildGuardRails(engine::Transform* level, LookLibrary& look, const std::shared_ptr<const RailPlan>& plan) {
  engine::GameObject& root = engine::GameObject::create("GuardRails", level);
  for (std::size_t i = 0; i < plan->pieces.size(); ++i) {
    const RailPlan::Piece& p = plan->pieces[i];
    engine::GameObject& piece = engine::GameObject::create("Rail_" + std::to_string(i), &root.transform());
    piece.transform().setPosition(p.at);
    piece.transform().setRotation(p.rotation);
    piece.addComponent<engine::BoxCollider>().setSize(p.size);
  }
  // Each tile's drawn runs; their mesh is made when first drawn.
  for (std::size_t t = 0; t < plan->tiles.size(); ++t) {
    const auto& [x, z] = plan->tiles[t].first;
    engine::GameObject& o =
        engine::GameObject::create("GuardRail_" + std::to_string(x) + "_" + std::to_string(z), &root.transform());
    auto& r = o.addComponent<engine::MeshRenderer>();
    r.setMeshRecipe([plan, t, name = o.name()] {
      engine::MeshBuilder b;
      for (const std::vector<glm::vec3>& drawn : plan->tiles[t].second) {
        sweepBeam(b, drawn, plan->top);
        float carry = 0.0f;
        posts(b, drawn, plan->top, carry);
      }
      auto mesh = std::make_shared<engine::Mesh>(b.take());
      mesh->name = name;
      return std::shared_ptr<const engine::Mesh>(std::move(mesh));
    });
    r.setSharedMaterial(look.material(plan->material));
  }
}

}  // namespace scenes
