// Scenery along a level's road: each content entry walks the road on both
// sides and drops its model where the dice and the room allow. Static, so
// it is merged per material and per stretch of land: a few draws in all.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/look/light.h"
#include "engine/look/mesh_builder.h"
#include "engine/look/mesh_renderer.h"
#include "engine/physics/collider.h"
#include "scenes/world_look.h"

namespace scenes {
namespace {

// Metres of land merged into one mesh per material; the renderer culls by tile.
constexpr float kTile = 120.0f;
// Metres between a model's footprint and the asphalt's edge, and between the
// points along the footprint's edges that are checked.
constexpr float kRoadMargin = 0.4f;
constexpr float kFootprintStep = 4.0f;

struct Dice {
  std::uint32_t state;
  float next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>((state >> 8) & 0xffffffu) / 16777216.0f;
  }
  float between(glm::vec2 range) { return range.x + (range.y - range.x) * next(); }
};

// The road's points by grid cell, so a footprint asks only those near it.
class RoadPoints {
 public:
  explicit RoadPoints(const std::vector<glm::vec2>& points) {
    for (glm::vec2 p : points) cells_[key(cellOf(p.x), cellOf(p.y))].push_back(p);
  }
  // The distance from q to the nearest point, as a walk over every point
  // works it out, when one lies within `within` metres (and a metre more);
  // else some number past that.
  float nearest(glm::vec2 q, float within) const {
    const float reach = within + 1.0f;
    float best = 1e18f;
    for (int x = cellOf(q.x - reach); x <= cellOf(q.x + reach); ++x) {
      for (int z = cellOf(q.y - reach); z <= cellOf(q.y + reach); ++z) {
        const auto it = cells_.find(key(x, z));
        if (it == cells_.end()) continue;
        for (glm::vec2 r : it->second) best = std::min(best, glm::dot(q - r, q - r));
      }
    }
    return std::sqrt(best);
  }

 private:
  static constexpr float kCell = 16.0f;
  static int cellOf(float v) { return static_cast<int>(std::floor(v / kCell)); }
  static std::int64_t key(int x, int z) { return (static_cast<std::int64_t>(x) << 32) ^ static_cast<std::uint32_t>(z); }
  std::unordered_map<std::int64_t, std::vector<glm::vec2>> cells_;
};

// Whether the footprint of a model at `p`, turned by `heading`, stays
// `clearance` metres from the road's centre line everywhere: the corners and
// every few metres along its edges, so a long one at a bend cannot reach
// over the road.
bool clearOfRoad(glm::vec2 p, float heading, glm::vec3 lo, glm::vec3 hi, const RoadPoints& road, float clearance) {
  const float reach = glm::length(glm::vec2(std::max(-lo.x, hi.x), std::max(-lo.z, hi.z)));
  const float far = reach + clearance + 1.0f;
  if (road.nearest(p, far) > far) return true;
  const float c = std::cos(glm::radians(heading)), s = std::sin(glm::radians(heading));
  const int nx = 1 + static_cast<int>((hi.x - lo.x) / kFootprintStep), nz = 1 + static_cast<int>((hi.z - lo.z) / kFootprintStep);
  for (int i = 0; i <= nx; ++i) {
    for (int j = 0; j <= nz; ++j) {
      if (i != 0 && i != nx && j != 0 && j != nz) continue;  // the edges only
      const float x = lo.x + (hi.x - lo.x) * static_cast<float>(i) / nx;
      const float z = lo.z + (hi.z - lo.z) * static_cast<float>(j) / nz;
      // The same turn as the model's matrix: about +y by `heading`.
      const glm::vec2 q = p + glm::vec2(c * x + s * z, -s * x + c * z);
      if (road.nearest(q, clearance) < clearance) return false;
    }
  }
  return true;
}

}  // namespace

std::pair<glm::vec3, glm::vec3> modelBounds(const engine::Model& model) {
  glm::vec3 lo(0.0f), hi(0.0f);
  for (const engine::Model::Piece& p : model.pieces) {
    lo = glm::min(lo, p.mesh->boundsMin());
    hi = glm::max(hi, p.mesh->boundsMax());
  }
  return {lo, hi};
}

void buildScenery(engine::Transform* level, const LevelContent& content, int levelIndex, LookLibrary& look,
                  const engine::HeightField& field, const FlatGround& flat) {
  buildScenery(level, content, levelIndex, look, field, flat, look.content().world.scenery);
}

void buildScenery(engine::Transform* level, const LevelContent& content, int levelIndex, LookLibrary& look,
                  const engine::HeightField& field, const FlatGround& flat,
                  const std::vector<SceneryContent>& scenery) {
  buildScenery(level, look,
               std::make_shared<const SceneryPlan>(sceneryPlan(content, levelIndex, look, field, flat, scenery)));
}

SceneryPlan sceneryPlan(const LevelContent& content, int levelIndex, LookLibrary& look,
                        const engine::HeightField& field, const FlatGround& flat,
                        const std::vector<SceneryContent>& scenery) {
  SceneryPlan plan;
  const RoadLine line = roadLine(levelRoute(content), 1.0f, 0.0f);
  if (line.points.size() < 2) return plan;
  plan.any = true;
  const RoadPoints road(line.points);
  std::map<SceneryPlan::Key, SceneryPlan::Placed> batches;
  std::vector<std::pair<glm::vec2, float>> taken;  // placed things and their room
  // However big a model, none of it reaches over the asphalt.
  const float clearance = look.content().world.road.width * 0.5f + kRoadMargin;
  // Nor inside the rails of the level's yard, trailer stand or bay apron.
  const std::vector<RailedStrip> strips = railedStrips(content, look.content().world.road);
  const auto insideStrip = [&strips](glm::vec2 p, float room) {
    for (const RailedStrip& s : strips) {
      for (std::size_t i = 0; i + 1 < s.line.size(); ++i) {
        const glm::vec2 a = s.line[i], ab = s.line[i + 1] - a;
        const float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
        if (glm::length(p - (a + ab * t)) < s.half + room) return true;
      }
    }
    return false;
  };
  for (std::size_t e = 0; e < scenery.size(); ++e) {
    const SceneryContent& s = scenery[e];
    if (!look.hasModel(s.model)) continue;
    const engine::Model& model = look.model(s.model);
    const std::pair<glm::vec3, glm::vec3> bounds = modelBounds(model);
    const glm::vec3 lo = bounds.first, hi = bounds.second;
    const float room = s.room > 0.0f ? s.room : std::max(hi.x - lo.x, hi.z - lo.z) * 0.5f;
    Dice dice{static_cast<std::uint32_t>(levelIndex * 7919 + static_cast<int>(e) * 104729 + 17)};
    for (float at = s.spacing * 0.5f; at < line.length(); at += s.spacing) {
      const auto i = static_cast<std::size_t>(std::lower_bound(line.along.begin(), line.along.end(), at) - line.along.begin());
      const std::size_t k = std::min(i, line.points.size() - 2);
      const glm::vec2 dir = glm::normalize(line.points[k + 1] - line.points[k]);
      const glm::vec2 right{dir.y, -dir.x};
      for (float side : {-1.0f, 1.0f}) {
        if (dice.next() > s.chance) continue;
        if (s.side != 0 && side != static_cast<float>(s.side)) continue;
        const float offset = dice.between(s.offset);
        const float scale = dice.between(s.scale);
        const glm::vec2 p = line.points[k] + right * side * offset + dir * (dice.next() - 0.5f) * s.spacing * 0.4f;
        // Keep clear of the road at bends, the traffic, the level's places and each other.
        if (flat.distance(p) < s.offset.x * 0.9f || insideStrip(p, room * scale)) continue;
        bool crowded = false;
        for (const auto& [q, r] : taken) {
          if (glm::length(p - q) < r + room * scale) {
            crowded = true;
            break;
          }
        }
        if (crowded) continue;
        // Facing the road: the model's front (+z) turned towards it.
        const glm::vec2 toRoad = -right * side;
        const float heading =
            s.faceRoad ? glm::degrees(std::atan2(toRoad.x, toRoad.y)) : dice.next() * 360.0f;
        if (!clearOfRoad(p, heading, lo * scale, hi * scale, road, clearance)) continue;
        taken.push_back({p, room * scale});
        // Sit on the land's lowest point under the footprint so nothing floats
        // on a slope; where the land under it climbs too much, the far end
        // would be buried: leave the spot empty.
        const float r = room * scale;
        float y = field.sample(p.x, p.y), top = y;
        for (glm::vec2 o : {glm::vec2(r, 0), glm::vec2(-r, 0), glm::vec2(0, r), glm::vec2(0, -r), glm::vec2(r, r) * 0.7f,
                            glm::vec2(-r, r) * 0.7f, glm::vec2(r, -r) * 0.7f, glm::vec2(-r, -r) * 0.7f}) {
          const float h = field.sample(p.x + o.x, p.y + o.y);
          y = std::min(y, h);
          top = std::max(top, h);
        }
        if (top - y > s.bury) continue;
        glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(p.x, y - 0.05f, p.y));
        m = glm::rotate(m, glm::radians(heading), glm::vec3(0, 1, 0));
        m = glm::scale(m, glm::vec3(scale));
        const int tx = static_cast<int>(std::floor(p.x / kTile)), tz = static_cast<int>(std::floor(p.y / kTile));
        for (const engine::Model::Piece& piece : model.pieces) {
          batches[{tx, tz, piece.material}].emplace_back(m, piece.mesh.get());
        }
        if (s.lampRange > 0.0f) {
          SceneryPlan::Fixture lamp;
          lamp.lamp = true;
          lamp.at = glm::vec3(m * glm::vec4(s.lampAt, 1.0f));
          lamp.colour = s.lampColor;
          lamp.range = s.lampRange * scale;
          plan.fixtures.push_back(std::move(lamp));
        }
        if (s.collide) {
          SceneryPlan::Fixture block;
          block.name = s.model;
          block.at = glm::vec3(m[3]);
          block.heading = heading;
          block.size = (hi - lo) * scale;
          block.centre = (hi + lo) * 0.5f * scale;
          plan.fixtures.push_back(std::move(block));
        }
      }
    }
  }
  for (auto& batch : batches) plan.batches.push_back(std::move(batch));
  return plan;
}

void buildScenery(engine::Transform* level, LookLibrary& look, const std::shared_ptr<const SceneryPlan>& plan) {
  if (!plan->any) return;
  engine::GameObject& root = engine::GameObject::create("Scenery", level);
  for (const SceneryPlan::Fixture& f : plan->fixtures) {
    if (f.lamp) {
      engine::GameObject& lamp = engine::GameObject::create("Lamp", &root.transform());
      lamp.transform().setPosition(f.at);
      auto& light = lamp.addComponent<engine::Light>();
      light.setType(engine::LightType::Point);
      light.setColor(glm::vec4(f.colour, 1.0f));
      light.setRange(f.range);
      continue;
    }
    engine::GameObject& block = engine::GameObject::create(f.name, &root.transform());
    block.transform().setPosition(f.at);
    block.transform().setRotation(engine::quatFromEuler({0.0f, f.heading, 0.0f}));
    auto& box = block.addComponent<engine::BoxCollider>();
    box.setSize(f.size);
    box.setCenter(f.centre);
  }
  for (std::size_t k = 0; k < plan->batches.size(); ++k) {
    const auto& [tx, tz, material] = plan->batches[k].first;
    engine::GameObject& o =
        engine::GameObject::create("Scenery_" + std::to_string(tx) + "_" + std::to_string(tz) + "_" + material,
                                   &root.transform());
    auto& r = o.addComponent<engine::MeshRenderer>();
    // Made when first drawn: headless runs draw nothing.
    r.setMeshRecipe([plan, k, name = o.name()] {
      engine::MeshBuilder b;
      for (const auto& [m, mesh] : plan->batches[k].second) {
        b.setTransform(m);
        b.append(*mesh);
      }
      auto mesh = std::make_shared<engine::Mesh>(b.take());
      mesh->name = name;
      return std::shared_ptr<const engine::Mesh>(std::move(mesh));
    });
    r.setSharedMaterial(look.material(material));
  }
}

}  // namespace scenes
