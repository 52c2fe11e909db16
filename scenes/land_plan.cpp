#include "scenes/land_plan.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "scenes/assets/game_assets.h"
#include "scenes/assets/look_library.h"
#include "scenes/content/level_shape.h"

namespace scenes {

namespace {

// The packed form: the lands' count, then for each its name's length, name
// and size in bytes, then all their bytes one land after another; each
// count a 32-bit number in the machine's order (the form never leaves the
// machine it is made for). The names come first, so a launch reading them
// touches no land's bytes but those of the lands it builds. A level's land
// is two: "Level_n", its heights, one float per grid point row by row, and
// "Level_n rails", its rail plan, and "Level_n gates", its gates.
void putCount(std::string& out, std::size_t n) {
  const auto count = static_cast<std::uint32_t>(n);
  out.append(reinterpret_cast<const char*>(&count), sizeof count);
}

bool takeCount(std::string_view& in, std::size_t& n) {
  std::uint32_t count = 0;
  if (in.size() < sizeof count) return false;
  std::memcpy(&count, in.data(), sizeof count);
  in.remove_prefix(sizeof count);
  n = count;
  return true;
}

template <class T>
void putAll(std::string& out, const std::vector<T>& items) {
  static_assert(std::is_trivially_copyable_v<T>);
  putCount(out, items.size());
  out.append(reinterpret_cast<const char*>(items.data()), items.size() * sizeof(T));
}

template <class T>
bool takeAll(std::string_view& in, std::vector<T>& items) {
  std::size_t n = 0;
  if (!takeCount(in, n) || n > in.size() / sizeof(T)) return false;
  items.resize(n);
  std::memcpy(items.data(), in.data(), n * sizeof(T));
  in.remove_prefix(n * sizeof(T));
  return true;
}

const std::string kRails = " rails";
const std::string kGates = " gates";

}  // namespace

LandPlan::LandPlan(LevelContent level, TerrainContent terrain, RoadContent road, int index, int seed, Keep keep,
                   const std::vector<glm::vec2>& flatSpots)
    : level_(std::move(level)),
      terrain_(std::move(terrain)),
      road_(std::move(road)),
      index_(index),
      seed_(seed),
      flat_(levelFlatLines(level_)),
      grid_(levelTerrainGrid(level_, terrain_, flat_)),
      keep_(keep) {
  flat_.spots.insert(flat_.spots.end(), flatSpots.begin(), flatSpots.end());
}

const FlatGround& LandPlan::flat() const {
  if (!flatIndexed_) {
    flat_.index();
    flatIndexed_ = true;
  }
  return flat_;
}

void LandPlan::knowHeights(std::string_view heights) {
  if (heights.size() == static_cast<std::size_t>(grid_.columns) * grid_.rows * sizeof(float)) heights_ = heights;
}

std::shared_ptr<const engine::HeightField> LandPlan::field() const {
  if (heights_.empty()) return levelTerrain(level_, terrain_, flat(), seed_);
  auto field = std::make_shared<engine::HeightField>(grid_);
  field->heights.resize(heights_.size() / sizeof(float));
  std::memcpy(field->heights.data(), heights_.data(), heights_.size());
  return field;
}

void LandPlan::knowRails(std::string_view rails) { rails_ = rails; }

std::shared_ptr<const RailPlan> LandPlan::rails(const engine::HeightField& field) const {
  if (!rails_.empty() && !heights_.empty()) {
    if (std::optional<RailPlan> known = unpackRails(rails_, road_)) {
      return std::make_shared<const RailPlan>(std::move(*known));
    }
  }
  return std::make_shared<const RailPlan>(railPlan(level_, road_, field));
}

glm::vec3 LandPlan::on(const glm::vec3& aboveGround) {
  // The same heights the whole field has at these grid points.
  const float h = grid_.sampleWith(aboveGround.x, aboveGround.z, [this](int i, int j) {
    if (!heights_.empty()) {
      float known;
      std::memcpy(&known, heights_.data() + (static_cast<std::size_t>(j) * grid_.columns + i) * sizeof(float),
                  sizeof(float));
      return known;
    }
    const std::int64_t key = static_cast<std::int64_t>(j) << 32 | static_cast<std::uint32_t>(i);
    const auto it = known_.find(key);
    if (it != known_.end()) return it->second;
    return known_.emplace(key, levelTerrainHeight(level_, terrain_, flat(), seed_, grid_, i, j)).first->second;
  });
  return aboveGround + glm::vec3(0.0f, h, 0.0f);
}

LandParts LandPlan::parts(LookLibrary& look, const std::vector<SceneryContent>& list) {
  if (parts_.field && sceneryList_ == &list) return parts_;
  LandParts made;
  made.field = parts_.field ? parts_.field : field();
  made.rails = parts_.rails ? parts_.rails : rails(*made.field);
  made.scenery = std::make_shared<const SceneryPlan>(sceneryPlan(level_, index_, look, *made.field, flat(), list));
  if (keep_ == Keep::Parts) {
    parts_ = made;
    sceneryList_ = &list;
  }
  return made;
}

void LandPlan::knowGates(std::string_view gates) {
  std::vector<Gate> known;
  if (!gates_ && takeAll(gates, known) && gates.empty() && known.size() == level_.checkpoints.size()) {
    gates_ = std::move(known);
  }
}

const std::vector<LandPlan::Gate>& LandPlan::gates() {
  if (gates_) return *gates_;
  gates_.emplace();
  const RoadLine road = roadLine(levelRoute(level_), 1.0f, 0.0f);
  std::size_t from = 0;
  for (std::size_t i = 0; i < level_.checkpoints.size(); ++i) {
    const glm::vec2 at(level_.checkpoints[i].x, level_.checkpoints[i].z);
    Gate gate{checkpointHeading(level_, i), glm::vec2(0.0f)};
    if (road.points.size() >= 2) {
      // The nearest of the road's points from the last gate's on, so a
      // road passing a checkpoint twice meets its gates in driving order.
      std::size_t k = from;
      float nearest = glm::distance(road.points[k], at);
      for (std::size_t j = from; j < road.points.size(); ++j) {
        const float d = glm::distance(road.points[j], at);
        if (d < nearest) {
          k = j;
          nearest = d;
        }
      }
      from = k;
      const glm::vec2 ahead = road.points[std::min(k + 1, road.points.size() - 1)] - road.points[k > 0 ? k - 1 : 0];
      gate.heading = glm::degrees(std::atan2(ahead.x, ahead.y));
      gate.across = road.points[k] - at;
    }
    gates_->push_back(gate);
  }
  return *gates_;
}

glm::vec2 LandPlan::besideStart(float margin) {
  const auto it = beside_.find(margin);
  if (it != beside_.end()) return it->second;
  return beside_.emplace(margin, scenes::besideStart(level_, road_, margin)).first->second;
}

std::shared_ptr<LandPlan> LandLibrary::plan(const std::string& name,
                                            const std::function<std::shared_ptr<LandPlan>()>& make) {
  std::shared_ptr<LandPlan>& p = plans_[name];
  if (!p) {
    p = make();
    if (const auto known = known_.find(name); known != known_.end()) p->knowHeights(known->second);
    if (const auto known = known_.find(name + kRails); known != known_.end()) p->knowRails(known->second);
    if (const auto known = known_.find(name + kGates); known != known_.end()) p->knowGates(known->second);
  }
  return p;
}

// A rail plan's pieces, then its tiles: each tile's place and its runs.
std::string packRails(const RailPlan& plan) {
  std::string out;
  putAll(out, plan.pieces);
  putCount(out, plan.tiles.size());
  for (const auto& [tile, runs] : plan.tiles) {
    putAll(out, std::vector<int>{tile.first, tile.second});
    putCount(out, runs.size());
    for (const std::vector<glm::vec3>& run : runs) putAll(out, run);
  }
  return out;
}

std::optional<RailPlan> unpackRails(std::string_view in, const RoadContent& road) {
  RailPlan plan;
  plan.top = road.railHeight;
  plan.material = road.railMaterial;
  std::size_t tiles = 0;
  if (!takeAll(in, plan.pieces) || !takeCount(in, tiles) || tiles > in.size()) return std::nullopt;
  for (std::size_t t = 0; t < tiles; ++t) {
    std::vector<int> at;
    std::size_t runs = 0;
    if (!takeAll(in, at) || at.size() != 2 || !takeCount(in, runs) || runs > in.size()) return std::nullopt;
    auto& [tile, drawn] = plan.tiles.emplace_back();
    tile = {at[0], at[1]};
    drawn.resize(runs);
    for (std::vector<glm::vec3>& run : drawn) {
      if (!takeAll(in, run)) return std::nullopt;
    }
  }
  if (!in.empty()) return std::nullopt;
  return plan;
}

void LandLibrary::knowLands(std::string_view packed) {
  std::size_t lands = 0;
  if (!takeCount(packed, lands) || lands > packed.size()) return;
  std::vector<std::pair<std::string_view, std::size_t>> names;
  for (std::size_t k = 0; k < lands; ++k) {
    std::size_t nameSize = 0, size = 0;
    if (!takeCount(packed, nameSize) || nameSize > packed.size()) return;
    const std::string_view name = packed.substr(0, nameSize);
    packed.remove_prefix(nameSize);
    if (!takeCount(packed, size)) return;
    names.emplace_back(name, size);
  }
  // A land whose bytes are cut short is left out, with every one after it.
  for (const auto& [name, size] : names) {
    if (size > packed.size()) return;
    known_[std::string(name)] = packed.substr(0, size);
    packed.remove_prefix(size);
  }
}

std::shared_ptr<LandPlan> levelLand(const GameAssets& assets, std::size_t index) {
  const LevelContent& level = assets.content.gameplay.levels[index];
  const LookContent& look = assets.look->content();
  // Kept for the launch, as every load of the scene (and the skin check's
  // build before them) places the levels on the same lands: what the first
  // worked out (its flat ground, gates and the heights under its places),
  // the next ones read. Its parts go with the level's objects.
  return assets.land->plan("Level_" + std::to_string(index), [&] {
    return std::make_shared<LandPlan>(level, levelLook(look, level).terrain, look.world.road,
                                      static_cast<int>(index), static_cast<int>(index) + 1, LandPlan::Keep::Places);
  });
}

std::string packLands(const GameAssets& assets) {
  const std::size_t levels = assets.content.gameplay.levels.size();
  std::string out, bytes;
  putCount(out, levels * 3);
  const auto put = [&](const std::string& name, const std::string& made) {
    putCount(out, name.size());
    out += name;
    putCount(out, made.size());
    bytes += made;
  };
  for (std::size_t i = 0; i < levels; ++i) {
    const std::string name = "Level_" + std::to_string(i);
    const LandPlan& land = *levelLand(assets, i);
    const std::shared_ptr<const engine::HeightField> field = land.field();
    put(name, std::string(reinterpret_cast<const char*>(field->heights.data()), field->heights.size() * sizeof(float)));
    put(name + kRails, packRails(*land.rails(*field)));
    std::string gates;
    putAll(gates, levelLand(assets, i)->gates());
    put(name + kGates, gates);
  }
  return out + bytes;
}

}  // namespace scenes
