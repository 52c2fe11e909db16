#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/height_field.h"
#include "scenes/world_look.h"

namespace scenes {

struct GameAssets;

// What a land is built of: its height field, the rails along its roads
// and the scenery beside them.
struct LandParts {
  std::shared_ptr<const engine::HeightField> field;
  std::shared_ptr<const RailPlan> rails;
  std::shared_ptr<const SceneryPlan> scenery;
};

// A level's land as its content makes it: what it keeps flat, its heights,
// checkpoint gates and the start's sign, and the parts it is built of. Each
// is worked out when first asked for and then kept by the plan: a plan kept
// for the launch (LandLibrary) lets every build of a scene showing its land
// read what the first found, as the same content makes the same land.
class LandPlan {
 public:
  // `index` names the land's meshes and deals its scenery, `seed` its
  // hills; `flatSpots` are kept flat beside the level's own places. Whether
  // the parts are kept too: a level's are a few hundred kilobytes that only
  // the level being played needs, so they go with the objects built from
  // them; the menu shows its land on every opening.
  enum class Keep { Parts, Places };
  LandPlan(LevelContent level, TerrainContent terrain, RoadContent road, int index, int seed, Keep keep,
           const std::vector<glm::vec2>& flatSpots = {});

  const LevelContent& level() const { return level_; }
  int index() const { return index_; }
  // Indexed when first asked for: a level whose heights are known needs it
  // only once shown, for its scenery.
  const FlatGround& flat() const;

  // A point given above the level's ground, set on the land: the very
  // surface the road and the wheels meet, its hills included. Only the
  // grid points under it are worked out, not the whole field.
  glm::vec3 on(const glm::vec3& aboveGround);
  // The land's parts, its scenery from `list` (a land has one list: another
  // is worked out afresh).
  LandParts parts(LookLibrary& look, const std::vector<SceneryContent>& list);
  // Each checkpoint's gate: its heading, and the way from the checkpoint's
  // point to the road's line, where the gate stands square across it.
  struct Gate {
    float heading = 0.0f;
    glm::vec2 across{0.0f};
  };
  const std::vector<Gate>& gates();
  // Its gates as worked out before (LandLibrary::knowLands), read instead
  // when they are one per checkpoint and gates() has not worked them out.
  void knowGates(std::string_view gates);
  // A spot beside the start, `margin` metres outside every rail.
  glm::vec2 besideStart(float margin);
  // The land's heights as worked out before, one float per grid point row
  // by row (packLandHeights), read from now on instead of working them out;
  // bytes of any other length are not this land's and change nothing.
  void knowHeights(std::string_view heights);
  // Its rail plan as worked out before on those heights (packRails), read
  // instead of working it out once its heights are known too.
  void knowRails(std::string_view rails);
  // The land's height field, worked out, or read from the heights known.
  std::shared_ptr<const engine::HeightField> field() const;
  // Its rails on that field, worked out or read.
  std::shared_ptr<const RailPlan> rails(const engine::HeightField& field) const;

 private:

  LevelContent level_;
  TerrainContent terrain_;
  RoadContent road_;
  int index_ = 0;
  int seed_ = 0;
  mutable FlatGround flat_;
  mutable bool flatIndexed_ = false;
  engine::HeightField grid_;  // the field's grid, its heights not worked out
  std::unordered_map<std::int64_t, float> known_;  // grid points worked out one by one
  std::string_view heights_;  // every grid point's height, when known before
  std::string_view rails_;    // its rail plan, when known before
  Keep keep_;
  LandParts parts_;  // when kept
  const std::vector<SceneryContent>* sceneryList_ = nullptr;
  std::optional<std::vector<Gate>> gates_;
  std::map<float, glm::vec2> beside_;
};

// The lands kept for one launch's content by name (the menu's showcase,
// each level's), each made the first time it is asked for.
class LandLibrary {
 public:
  std::shared_ptr<LandPlan> plan(const std::string& name, const std::function<std::shared_ptr<LandPlan>()>& make);
  // Lands worked out as the game was built, for the very content this
  // launch reads (packLands of it): each plan made from now on with one of
  // their names reads its heights, rails and gates from there. The bytes must
  // outlive the library.
  void knowLands(std::string_view packed);

 private:
  std::map<std::string, std::shared_ptr<LandPlan>> plans_;
  std::map<std::string, std::string_view, std::less<>> known_;
};

// Level `index`'s land, made as its scene shows it and kept in the assets'
// library.
std::shared_ptr<LandPlan> levelLand(const GameAssets& assets, std::size_t index);

// Every level's heights, rails and gates worked out, packed for
// LandLibrary::knowLands: a launch on this very content then reads them
// instead.
std::string packLands(const GameAssets& assets);

// A rail plan as bytes, and back (its top and material from `road`); none
// from bytes that are not a whole plan.
std::string packRails(const RailPlan& plan);
std::optional<RailPlan> unpackRails(std::string_view bytes, const RoadContent& road);

}  // namespace scenes
