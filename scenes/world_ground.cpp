// The land of a level: a height field with hills away from the route, the
// road along the route with its shoulders and markings, and the loops the
// traffic drives.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "engine/look/mesh_builder.h"
#include "engine/look/mesh_renderer.h"
#include "engine/physics/height_field_collider.h"
#include "scenes/content/level_ground.h"
#include "scenes/land_plan.h"
#include "scenes/world_look.h"

namespace scenes {
namespace {

constexpr float kFlatRouteStep = 6.0f;  // metres between samples of the road kept flat
// The road's surface is cut this finely across, so it follows the land's
// triangles rather than bridging them.
constexpr float kRoadCutAcross = 2.5f;
// Corners are rounded this wide where there is room, up to turns this
// sharp (degrees); sharper ones turn back on the spot.
constexpr float kCornerRadius = 14.0f;
constexpr float kSharpestRounded = 150.0f;
// Paving off the road lies this far above the land, under the road's own asphalt.
constexpr float kPavingLift = 0.025f;

float hash2(int x, int y, int seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                    static_cast<std::uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

// One octave of value noise. It keeps the corners of the lattice cell it
// last answered in: a land is filled row by row, many grid points to a
// cell, and the corners' hashes are most of a point's cost.
class NoiseOctave {
 public:
  explicit NoiseOctave(int seed) : seed_(seed) {}
  float at(glm::vec2 p) {
    row(p.y);
    return along(p.x);
  }
  // at({x, y}) for the points of one row, its y worked out once: row(y),
  // then along(x) for each x.
  void row(float y) {
    const float i = std::floor(y);
    const float f = y - i;
    fy_ = f * f * (3.0f - 2.0f * f);
    const int cy = static_cast<int>(i);
    if (cy != y_) known_ = false;
    y_ = cy;
  }
  float along(float x) {
    const float i = std::floor(x);
    float f = x - i;
    f = f * f * (3.0f - 2.0f * f);
    const int cx = static_cast<int>(i);
    if (!known_ || cx != x_) {
      known_ = true;
      x_ = cx;
      a_ = hash2(cx, y_, seed_);
      b_ = hash2(cx + 1, y_, seed_);
      c_ = hash2(cx, y_ + 1, seed_);
      d_ = hash2(cx + 1, y_ + 1, seed_);
    }
    return glm::mix(glm::mix(a_, b_, f), glm::mix(c_, d_, f), fy_);
  }

 private:
  int seed_;
  bool known_ = false;
  int x_ = 0, y_ = 0;
  float fy_ = 0.0f;
  float a_ = 0.0f, b_ = 0.0f, c_ = 0.0f, d_ = 0.0f;
};

// The land's three octaves of hills for one seed, at a point or along a row.
struct LandNoise {
  explicit LandNoise(int seed) : coarse(seed), middle(seed + 7), fine(seed + 13) {}
  // `q` is a point over the hills' size.
  float at(glm::vec2 q) { return coarse.at(q) * 0.6f + middle.at(q * 2.1f) * 0.28f + fine.at(q * 4.3f) * 0.12f; }
  void row(float qy) {
    coarse.row(qy);
    middle.row(qy * 2.1f);
    fine.row(qy * 4.3f);
  }
  float along(float qx) {
    return coarse.along(qx) * 0.6f + middle.along(qx * 2.1f) * 0.28f + fine.along(qx * 4.3f) * 0.12f;
  }
  NoiseOctave coarse, middle, fine;
};

glm::vec2 sideOf(const RoadLine& line, std::size_t i) {
  const std::size_t n = line.points.size();
  const glm::vec2 a = line.points[i > 0 ? i - 1 : 0], b = line.points[std::min(i + 1, n - 1)];
  glm::vec2 t = b - a;
  t = glm::length(t) > 1e-6f ? glm::normalize(t) : glm::vec2(0, 1);
  return {t.y, -t.x};  // to the right of the driving direction
}

// A strip between two offsets from the line, `lift` above the land, facing
// up; UVs run 0..1 across and one unit every `uvLength` metres along.
void strip(engine::MeshBuilder& b, const RoadLine& line, const engine::HeightField& land, float from, float to,
           float lift, float uvLength, std::size_t first = 0, std::size_t last = ~std::size_t(0)) {
  last = std::min(last, line.points.size() - 1);
  if (line.points.size() < 2 || first >= last) return;
  engine::Mesh m;
  const int across = std::max(1, static_cast<int>(std::ceil(std::abs(to - from) / kRoadCutAcross)));
  const auto row = static_cast<std::uint32_t>(across + 1);
  for (std::size_t i = first; i <= last; ++i) {
    const glm::vec2 s = sideOf(line, i);
    const float v = line.along[i] / uvLength;
    for (int k = 0; k <= across; ++k) {
      const float f = static_cast<float>(k) / across;
      const glm::vec2 p = line.points[i] + s * glm::mix(from, to, f);
      m.vertices.push_back({{p.x, land.sample(p.x, p.y) + lift, p.y}, {0, 1, 0}, {f, v}});
    }
  }
  for (std::uint32_t k = 0; k + 1 < last - first + 1; ++k) {
    for (std::uint32_t c = 0; c < row - 1; ++c) {
      const std::uint32_t a = k * row + c, b2 = a + 1, d = a + row, e = d + 1;
      const glm::vec3 pa = m.vertices[a].position, pb = m.vertices[b2].position, pd = m.vertices[d].position;
      // Outward (up) by the right-hand rule, whichever side `from` is on.
      if (glm::cross(pb - pa, pd - pa).y > 0.0f) {
        m.indices.insert(m.indices.end(), {a, b2, e, a, e, d});
      } else {
        m.indices.insert(m.indices.end(), {a, d, e, a, e, b2});
      }
    }
  }
  b.append(m);
}

void dashes(engine::MeshBuilder& b, const RoadLine& line, const engine::HeightField& land, float offset, float width,
            float lift, float dash, float gap) {
  const float period = dash + gap;
  std::size_t i = 0;
  while (i + 1 < line.points.size()) {
    if (std::fmod(line.along[i], period) >= dash) {
      ++i;
      continue;
    }
    std::size_t j = i;
    const float end = line.along[i] - std::fmod(line.along[i], period) + dash;
    while (j + 1 < line.points.size() && line.along[j + 1] <= end + 1e-3f) ++j;
    if (j == i) j = i + 1;
    strip(b, line, land, offset - width * 0.5f, offset + width * 0.5f, lift, 1.0f, i, j);
    i = j + 1;
  }
}

// The mesh is made by `fill` when first drawn (or read): headless runs
// draw nothing.
engine::GameObject& meshObject(const std::string& name, engine::Transform* parent,
                               std::function<void(engine::MeshBuilder&)> fill,
                               std::shared_ptr<engine::Material> material, bool castShadows) {
  engine::GameObject& o = engine::GameObject::create(name, parent);
  auto& r = o.addComponent<engine::MeshRenderer>();
  r.setMeshRecipe([name, fill = std::move(fill)] {
    engine::MeshBuilder b;
    fill(b);
    auto mesh = std::make_shared<engine::Mesh>(b.take());
    mesh->name = name;
    return std::shared_ptr<const engine::Mesh>(std::move(mesh));
  });
  r.setSharedMaterial(std::move(material));
  r.setCastShadows(castShadows);
  return o;
}

// The road lies on the land it crosses, a few centimetres up, so it climbs
// the level's hills on the very surface the wheels roll on.
void road(engine::Transform* parent, const std::string& name, RoadLine roadLine,
          const std::shared_ptr<const engine::HeightField>& field, const RoadContent& road, LookLibrary& look,
          bool centreLine) {
  const float half = road.width * 0.5f;
  const auto line = std::make_shared<const RoadLine>(std::move(roadLine));
  meshObject(
      name, parent,
      [line, field, half, width = road.width](engine::MeshBuilder& b) {
        strip(b, *line, *field, -half, half, 0.03f, width);
      },
      look.material(drawn::kAsphalt), false);
  meshObject(
      name + "_Shoulders", parent,
      [line, field, half, width = road.width, shoulder = road.shoulder](engine::MeshBuilder& b) {
        strip(b, *line, *field, -half - shoulder, -half, 0.02f, width);
        strip(b, *line, *field, half, half + shoulder, 0.02f, width);
      },
      look.material(drawn::kGravel), false);
  meshObject(
      name + "_Lines", parent,
      [line, field, half, centreLine, dash = road.dash, gap = road.gap](engine::MeshBuilder& b) {
        strip(b, *line, *field, -half + 0.25f, -half + 0.45f, 0.045f, 1.0f);
        strip(b, *line, *field, half - 0.45f, half - 0.25f, 0.045f, 1.0f);
        if (centreLine) dashes(b, *line, *field, 0.0f, 0.22f, 0.045f, dash, gap);
      },
      look.material(drawn::kRoadLine), false);
}

// Asphalt along a railed strip, `inset` in from its rails all round: a
// strip along its line and a half disc about each end, as the rails go.
void pave(engine::MeshBuilder& b, const std::vector<glm::vec2>& line, float railHalf, float inset,
          const engine::HeightField& land, const RoadContent& road) {
  const float half = railHalf - inset;
  const RoadLine centre = roadLine(line, road.step, 0.0f);
  if (centre.points.size() < 2 || half <= 0.0f) return;
  strip(b, centre, land, -half, half, kPavingLift, road.width);
  const int steps = std::max(6, static_cast<int>(std::ceil(3.14159f * half / kRoadCutAcross)));
  for (const bool head : {true, false}) {
    const std::size_t n = centre.points.size();
    const glm::vec2 end = head ? centre.points.front() : centre.points.back();
    const glm::vec2 inner = head ? centre.points[1] : centre.points[n - 2];
    const glm::vec2 out = glm::normalize(end - inner), side{out.y, -out.x};
    engine::Mesh m;
    const auto at = [&](glm::vec2 p) {
      m.vertices.push_back({{p.x, land.sample(p.x, p.y) + kPavingLift, p.y}, {0, 1, 0}, p / road.width});
    };
    at(end);
    for (int k = 0; k <= steps; ++k) {
      const float a = 3.14159f * static_cast<float>(k) / steps;
      at(end + side * (half * std::cos(a)) + out * (half * std::sin(a)));
    }
    for (std::uint32_t k = 1; k <= static_cast<std::uint32_t>(steps); ++k) {
      const glm::vec3 c = m.vertices[0].position, p = m.vertices[k].position, q = m.vertices[k + 1].position;
      // Facing up, whichever way round the fan was walked.
      if (glm::cross(p - c, q - c).y > 0.0f) {
        m.indices.insert(m.indices.end(), {0u, k, k + 1});
      } else {
        m.indices.insert(m.indices.end(), {0u, k + 1, k});
      }
    }
    b.append(m);
  }
}

}  // namespace

std::vector<glm::vec2> levelRoute(const LevelContent& level) {
  std::vector<glm::vec2> out{{level.start.at.x, level.start.at.z}, {level.trailerPoint.at.x, level.trailerPoint.at.z}};
  for (const glm::vec3& c : level.checkpoints) out.push_back({c.x, c.z});
  // A bay lies beside the route's end, reached backing up along its apron.
  if (!level.finishTrailerInside) out.push_back({level.finish.at.x, level.finish.at.z});
  // Places on top of each other make no road between them.
  out.erase(std::unique(out.begin(), out.end(), [](glm::vec2 a, glm::vec2 b) { return glm::length(a - b) < 0.5f; }),
            out.end());
  return out;
}

std::vector<glm::vec2> bayApron(const LevelContent& level) {
  if (!level.finishTrailerInside) return {};
  const glm::vec2 bay(level.finish.at.x, level.finish.at.z);
  const float h = glm::radians(level.finish.heading);
  const glm::vec2 out(std::sin(h), std::cos(h));
  glm::vec2 join = bay + out * (level.trailerLength + 6.0f);
  float best = 1e9f;
  for (glm::vec2 p : levelRoute(level)) {
    if (glm::length(p - bay) < best) {
      best = glm::length(p - bay);
      join = p;
    }
  }
  // From the bay's mouth: inside it the bay's own markings show.
  return {bay + out * (level.trailerLength * 0.5f + 1.0f), join};
}

RoadLine roadLine(const std::vector<glm::vec2>& input, float step, float extend, bool closed, float apexOffset) {
  RoadLine line;
  if (input.size() < 2) return line;
  std::vector<glm::vec2> pts = input;
  if (!closed) {
    const glm::vec2 head = glm::normalize(pts[0] - pts[1]), tail = glm::normalize(pts.back() - pts[pts.size() - 2]);
    pts.insert(pts.begin(), pts.front() + head * extend);
    pts.push_back(pts.back() + tail * extend);
  }
  const std::size_t n = pts.size();
  // Straight legs from point to point, each corner rounded by an arc: the
  // legs are where the levels set their gates, and the arc comes no
  // further than `apexOffset` from the corner, so the place there stays on
  // the asphalt. A turn back on itself (a bay reversed into) stays sharp.
  std::vector<glm::vec2> dense;
  const auto corner = [&](std::size_t i) {
    const glm::vec2 prev = pts[(i + n - 1) % n], at = pts[i], next = pts[(i + 1) % n];
    const float lin = glm::length(at - prev), lout = glm::length(next - at);
    if (lin < 1e-3f || lout < 1e-3f) {
      dense.push_back(at);
      return;
    }
    const glm::vec2 uin = (at - prev) / lin, uout = (next - at) / lout;
    const float turn = std::acos(std::clamp(glm::dot(uin, uout), -1.0f, 1.0f));
    if (turn < glm::radians(1.0f) || turn > glm::radians(kSharpestRounded)) {
      dense.push_back(at);
      return;
    }
    const float half = turn * 0.5f;
    const float radius = std::min({kCornerRadius, apexOffset / (1.0f / std::cos(half) - 1.0f),
                                   0.45f * std::min(lin, lout) / std::tan(half)});
    const float cut = radius * std::tan(half);
    const float side = uin.x * uout.y - uin.y * uout.x > 0.0f ? 1.0f : -1.0f;  // left turn positive
    const glm::vec2 inward = glm::vec2(-uin.y, uin.x) * side;
    const glm::vec2 from = at - uin * cut, centre = from + inward * radius;
    const int steps = std::max(2, static_cast<int>(std::ceil(turn * radius / (step * 0.5f))));
    const glm::vec2 r0 = from - centre;
    for (int k = 0; k <= steps; ++k) {
      const float a = side * turn * static_cast<float>(k) / steps;
      const float c = std::cos(a), s2 = std::sin(a);
      dense.push_back(centre + glm::vec2(r0.x * c - r0.y * s2, r0.x * s2 + r0.y * c));
    }
  };
  if (!closed) dense.push_back(pts.front());
  for (std::size_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i) corner(i);
  dense.push_back(closed ? dense.front() : pts.back());
  // Even spacing along the curve: a point at every whole step, and the end.
  line.points.push_back(dense.front());
  line.along.push_back(0.0f);
  float walked = 0.0f, next = step;
  for (std::size_t i = 1; i < dense.size(); ++i) {
    const float len = glm::length(dense[i] - dense[i - 1]);
    while (len > 0.0f && walked + len >= next) {
      line.points.push_back(glm::mix(dense[i - 1], dense[i], (next - walked) / len));
      line.along.push_back(next);
      next += step;
    }
    walked += len;
  }
  if (walked - line.along.back() > step * 0.25f) {
    line.points.push_back(dense.back());
    line.along.push_back(walked);
  }
  return line;
}

FlatGround levelFlatGround(const LevelContent& level) {
  FlatGround flat = levelFlatLines(level);
  flat.index();
  return flat;
}

FlatGround levelFlatLines(const LevelContent& level) {
  FlatGround flat;
  // Along the road as drawn, which swings wide of the straight legs in the
  // sharp bends; samples a few metres apart follow its curves closely.
  flat.lines.push_back(roadLine(levelRoute(level), kFlatRouteStep, 0.0f).points);
  for (const TrafficContent& t : level.traffic) {
    std::vector<glm::vec2> loop;
    for (const glm::vec3& w : t.path) loop.push_back({w.x, w.z});
    if (!loop.empty()) loop.push_back(loop.front());
    flat.lines.push_back(std::move(loop));
  }
  if (std::vector<glm::vec2> apron = bayApron(level); !apron.empty()) flat.lines.push_back(std::move(apron));
  if (RailedStrip yard = startYardOf(level); !yard.line.empty()) flat.lines.push_back(std::move(yard.line));
  // A long barrier stands on flat land all along, not only at its middle.
  for (const ObstacleContent& o : level.obstacles) {
    const float h = glm::radians(o.pose.heading);
    const glm::vec2 c(o.pose.at.x, o.pose.at.z), along = glm::vec2(std::sin(h), std::cos(h)) * (o.size.z * 0.5f);
    flat.lines.push_back({c - along, c + along});
  }
  for (const glm::vec3& p : level.props) flat.spots.push_back({p.x, p.z});
  return flat;
}

engine::HeightField levelTerrainGrid(const LevelContent& level, const TerrainContent& terrain, const FlatGround& flat) {
  glm::vec2 lo(1e9f), hi(-1e9f);
  for (const auto& l : flat.lines) {
    for (glm::vec2 p : l) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
  }
  if (lo.x > hi.x) lo = hi = glm::vec2(level.start.at.x, level.start.at.z);
  lo -= glm::vec2(terrain.margin);
  hi += glm::vec2(terrain.margin);
  engine::HeightField grid;
  grid.cell = terrain.cell;
  grid.columns = static_cast<int>(std::ceil((hi.x - lo.x) / terrain.cell)) + 1;
  grid.rows = static_cast<int>(std::ceil((hi.y - lo.y) / terrain.cell)) + 1;
  grid.origin = lo;
  return grid;
}

namespace {

// The far land climbs a little more from this far out, so the horizon is
// hills, not a rim.
constexpr float kFarClimb = 200.0f;

// How high the hills' noise `n` raises the land, before the rise from
// the flat ground: none below 0.3.
float hillsOf(float n) { return std::max(0.0f, n - 0.3f) / 0.7f; }

// The land's height at `p`, `d` from what it keeps flat, where its hills'
// noise is `n`.
float terrainHeightAt(const LevelContent& level, const TerrainContent& terrain, float n, glm::vec2 p, float d) {
  const float hills = hillsOf(n);
  const float rise = glm::smoothstep(terrain.flatWidth, terrain.flatWidth + terrain.blend, d);
  const float far = glm::smoothstep(kFarClimb, terrain.margin, d);
  return groundHeight(level, p) + terrain.hillHeight * hills * hills * rise * (1.0f + far) +
         (rise > 0.0f ? 0.0f : -0.02f);
}

}  // namespace

float levelTerrainHeight(const LevelContent& level, const TerrainContent& terrain, const FlatGround& flat, int seed,
                         const engine::HeightField& grid, int i, int j) {
  const glm::vec2 p = grid.origin + glm::vec2(i, j) * terrain.cell;
  LandNoise noise(seed);
  return terrainHeightAt(level, terrain, noise.at(p / terrain.hillSize), p, flat.distance(p));
}

std::shared_ptr<engine::HeightField> levelTerrain(const LevelContent& level, const TerrainContent& terrain,
                                                  const FlatGround& flat, int seed) {
  auto field = std::make_shared<engine::HeightField>(levelTerrainGrid(level, terrain, flat));
  field->heights.resize(static_cast<std::size_t>(field->columns) * field->rows);
  // A grid point is at most one cell farther from the flat ground, or
  // nearer to it, than the point before it (with room for rounding).
  const float reach = terrain.cell * 1.01f + 0.01f;
  // Past this the land no longer changes with the distance (its hills stand
  // full, the far climb is done): a point known to lie farther needs none.
  const float beyond = std::max({terrain.margin, kFarClimb, terrain.flatWidth + terrain.blend});
  // Nearer, the distance matters less: a point known to lie past `rising`
  // (its rise begun) where no hills stand, or past `risen` (its rise
  // complete) and within the far climb's start, has one height for every
  // distance it may have. A metre's room for rounding each.
  const float risen = terrain.flatWidth + terrain.blend + 1.0f;
  const float rising = terrain.flatWidth + 1.0f;
  const bool risingShows = glm::smoothstep(terrain.flatWidth, terrain.flatWidth + terrain.blend, rising) > 0.0f;
  LandNoise noise(seed);
  float rowNearest = -1e30f;  // the row before's first distance, or no more
  // The segment nearest the point before, and the row before's first: the
  // next point's nearest is most often the same one.
  std::uint32_t hint = 0, rowHint = 0;
  FlatGround::Row row(flat);
  for (int j = 0; j < field->rows; ++j) {
    float nearest = rowNearest - reach;
    hint = rowHint;
    const float y = (field->origin + glm::vec2(0, j) * terrain.cell).y;
    row.at(y);
    noise.row(y / terrain.hillSize);
    for (int i = 0; i < field->columns; ++i) {
      const glm::vec2 p = field->origin + glm::vec2(i, j) * terrain.cell;
      const float n = noise.along(p.x / terrain.hillSize);
      // What the point's distance is known to be at least, and the one its
      // height is worked out with: its own, or any giving the same height.
      float atLeast = nearest, d = nearest;
      if (nearest > beyond || (risingShows && nearest > rising && hillsOf(n) == 0.0f)) {
        // Past `beyond`, or flat but for the rise: any distance it may have.
      } else if (const float atMost = nearest > risen && nearest <= kFarClimb ? row.bound(p.x, hint) : 1e30f;
                 atMost <= kFarClimb) {
        d = atMost;  // fully risen, not yet climbing: as its own distance
      } else {
        atLeast = d = row.distance(p.x, hint);
      }
      if (i == 0) {
        rowNearest = atLeast;
        rowHint = hint;
      }
      nearest = atLeast - reach;
      field->heights[static_cast<std::size_t>(j) * field->columns + i] = terrainHeightAt(level, terrain, n, p, d);
    }
  }
  return field;
}

void buildGround(engine::Transform* level, LookLibrary& look, const LandPlan& land, const LandParts& parts,
                 const std::string& groundMaterial) {
  const WorldContent& world = look.content().world;
  const LevelContent& content = land.level();
  const int levelIndex = land.index();
  const std::shared_ptr<const engine::HeightField>& field = parts.field;
  engine::GameObject& ground = engine::GameObject::create("Terrain", level);
  auto& renderer = ground.addComponent<engine::MeshRenderer>();
  renderer.setMeshRecipe([field, levelIndex] {
    engine::MeshBuilder b;
    const glm::vec2 size = field->size();
    const glm::vec2 centre = field->origin + size * 0.5f;
    b.setTransform(glm::translate(glm::mat4(1.0f), glm::vec3(centre.x, 0.0f, centre.y)));
    const engine::HeightField& f = *field;
    b.grid(size, {f.columns - 1, f.rows - 1}, size / 25.0f,
           [&f, centre](float x, float z) { return f.sample(x + centre.x, z + centre.y); });
    auto mesh = std::make_shared<engine::Mesh>(b.take());
    mesh->name = "Terrain_" + std::to_string(levelIndex);
    return std::shared_ptr<const engine::Mesh>(std::move(mesh));
  });
  auto grass = look.material(groundMaterial.empty() ? world.terrain.material : groundMaterial);
  renderer.setSharedMaterial(grass);
  renderer.setCastShadows(false);
  ground.addComponent<engine::HeightFieldCollider>().setField(field);

  road(level, "Road", roadLine(levelRoute(content), world.road.step, kRoadExtend), field, world.road, look, true);
  engine::Transform* main = level->find("Road");
  if (const std::vector<glm::vec2> apron = bayApron(content); !apron.empty()) {
    // Under the road's own object, so whatever draws the road draws the apron too.
    road(main ? main : level, "BayApron", roadLine(apron, world.road.step, 0.0f), field, world.road, look, false);
  }
  // The yard, the trailer's stand, a bay's apron and the road's two dead
  // ends are paved as far in from their rails as the road is, so the rails
  // stand along asphalt all round.
  std::vector<RailedStrip> paved = railedStrips(content, world.road);
  if (const RoadLine route = roadLine(levelRoute(content), world.road.step, kRoadExtend); route.points.size() >= 2) {
    const std::size_t n = route.points.size();
    paved.push_back({{route.points[1], route.points[0]}, world.road.railOffset});
    paved.push_back({{route.points[n - 2], route.points[n - 1]}, world.road.railOffset});
  }
  meshObject(
      "Paving", main ? main : level,
      [paved = std::move(paved), field, road = world.road](engine::MeshBuilder& b) {
        const float inset = road.railOffset - road.width * 0.5f;
        for (const RailedStrip& s : paved) {
          if (s.line.size() >= 2) pave(b, s.line, s.half, inset, *field, road);
        }
      },
      look.material(drawn::kAsphalt), false);
  for (std::size_t i = 0; i < content.traffic.size(); ++i) {
    RoadLine lane = trafficLaneLine(content.traffic[i]);
    if (lane.points.size() < 2) continue;
    RoadContent laneRoad = world.road;
    laneRoad.width = kTrafficLaneWidth;
    road(level, "TrafficRoad_" + std::to_string(i), std::move(lane), field, laneRoad, look, false);
  }
  buildGuardRails(level, look, parts.rails);
}

}  // namespace scenes
