// The level roots of "Game_Play": start point, timer, trailer point with its
// coupling animation, checkpoints, finish, obstacles, props, traffic, road.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/animation/animator.h"
#include "engine/look/camera.h"
#include "engine/look/mesh_builder.h"
#include "engine/look/mesh_renderer.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/common/SceneLayout.h"
#include "game/gameplay/AddForce.h"
#include "game/gameplay/Checkpoint_Manager.h"
#include "game/gameplay/EditorPath.h"
#include "scenes/content/level_shape.h"
#include "game/gameplay/Game_Manager.h"
#include "game/gameplay/LookAt.h"
#include "game/gameplay/MoveObjctSmothly.h"
#include "game/gameplay/MovePathScript.h"
#include "game/gameplay/ParkingBay.h"
#include "game/gameplay/RotateCheckpoint.h"
#include "game/gameplay/Shadow.h"
#include "game/gameplay/Timer.h"
#include "scenes/assets/game_assets.h"
#include "scenes/land_plan.h"
#include "scenes/level_parts.h"
#include "scenes/on_first_show.h"
#include "platform/vehicle/truck_builder.h"
#include "scenes/world_look.h"

namespace scenes {

namespace {

using engine::GameObject;
using engine::Transform;
using Coupling = game::SceneLayout::Coupling;
// The truck copy reverses onto the trailer from this far ahead.
constexpr float kCopyRunUp = 14.0f;
// Metres between the start's sign (3.2 m wide, turning) and the nearest rail.
constexpr float kSignClearance = 2.2f;
// Metres of barrier each copy of the road-works model stands for.
constexpr float kBarrierPiece = 3.0f;

// A level's things (trailer point, finish, birds, obstacles, props,
// traffic, the start's sign, its checkpoints' markers and gates) and its
// land (terrain, roads, rails, scenery) are most of its objects, and only
// the level being played needs them: each level builds them when it is
// first shown. What the flow reads while the level is hidden (its start,
// timer and checkpoints) and its sky come with the scene; the OnFirstShow
// on the level's root makes its things hidden and its land as it shows.

GameObject& placed(const std::string& name, Transform* parent, LandPlan& land, const PoseContent& pose) {
  GameObject& o = GameObject::create(name, parent);
  o.transform().setPosition(land.on(pose.at));
  o.transform().setRotation(headingRotation(pose.heading));
  return o;
}

void trigger(GameObject& o, const std::string& tag, const glm::vec3& size) {
  o.setTag(tag);
  auto& box = o.addComponent<engine::BoxCollider>();
  box.setIsTrigger(true);
  box.setSize(size);
  box.setCenter({0.0f, size.y * 0.5f, 0.0f});
}

void spinningMarker(Transform* parent, LookLibrary& look, const std::string& model, float height) {
  GameObject& m = GameObject::create("Marker", parent);
  m.transform().setLocalPosition({0, height, 0});
  look.place(model, &m.transform(), glm::vec3(0.0f), 0.0f, 1.6f);
  m.addComponent<game::RotateCheckpoint>().rotateY = true;
}

// Models stand on the ground, this far below a place's own height.
glm::vec3 onGround(const glm::vec3& place) { return {0.0f, -place.y, 0.0f}; }

// Children in the order of SceneLayout::TrailerPoint: pose, marker and the
// animated coupling object (truck copies, trailer copy, its view); the bay
// painted on the road comes after them.
GameObject& trailerPoint(Transform* level, const LevelContent& content, LandPlan& land,
                         const TriggerSizesContent& triggers, int index, const GameAssets& assets) {
  LookLibrary& look = *assets.look;
  GameObject& point = placed("TrailerPoint", level, land, content.trailerPoint);
  trigger(point, "AttachTrailer", triggers.trailerPoint);
  GameObject::create("Pose", &point.transform());
  spinningMarker(&point.transform(), look, drawn::kTrailerMarker, 4.5f);

  GameObject& coupling = GameObject::create("AnimatedTrucks", &point.transform());
  engine::AnimationClip clip;
  clip.name = "Coupling";
  const std::vector<GarageTruckContent>& garage = assets.content.menu.trucks;
  for (int v = 0; v < Coupling::TruckCopies; ++v) {
    const std::string copy = "TruckCopy_" + std::to_string(v);
    GameObject& c = GameObject::create(copy, &coupling.transform());
    c.transform().setLocalPosition({0, 0, kCopyRunUp});
    const auto at = static_cast<std::size_t>(v);
    const GarageTruckContent* truck = at < garage.size() ? &garage[at] : nullptr;
    look.place(truck ? truck->object : "Truck_Hauler", &c.transform(), glm::vec3(0.0f), 0.0f, 1.0f,
               colourPaint("copy_" + std::to_string(v), truck ? truck->paintColour : glm::vec3(0.9f), look));
    displayWheels(&c.transform(), look, vehicle::axlePositions(vehicle::TruckSpec{}), 1.1f);
    c.setActive(false);
    clip.key(copy, engine::TrackProperty::LocalPosition, 0.0f, {0, 0, kCopyRunUp});
    clip.key(copy, engine::TrackProperty::LocalPosition, Coupling::ReverseSeconds, {0, 0, 0});
  }
  GameObject& shared = GameObject::create("SharedPart", &coupling.transform());
  shared.transform().setLocalPosition({0, 0, -(5.0f + content.trailerLength * 0.5f)});
  dressTrailer(shared, trailerModelOf(look, static_cast<std::size_t>(index), content.trailerModel), content.trailerLength,
               colourPaint("trailer_copy", content.trailerPaint, look), look);
  shared.setActive(false);
  // Seen from behind and above the trailer, the truck reverses towards the camera onto it.
  GameObject& view = GameObject::create("CouplingView", &coupling.transform());
  view.transform().setLocalPosition({9.0f, 6.5f, -(content.trailerLength + 12.0f)});
  view.addComponent<engine::Camera>().setDepth(5.0f);
  view.addComponent<game::LookAt>().IsAnimatedTrucks = true;
  view.setActive(false);
  clip.key("CouplingView", engine::TrackProperty::Active, 0.0f, {1, 0, 0});
  auto& animator = coupling.addComponent<engine::Animator>();
  animator.addState("Coupling", clip);
  animator.setEnabled(false);
  look.place(drawn::kTrailerBay, &point.transform(), onGround(content.trailerPoint.at));
  return point;
}

// Where each checkpoint's gate model stands, in its checkpoint's space.
using GateLooks = std::vector<glm::vec3>;

// The checkpoints the flow reads, with their triggers; what only shows of
// them (each one's marker and gate) is made with the level's things.
GateLooks checkpoints(Transform* level, const LevelContent& content, LandPlan& land, const TriggerSizesContent& triggers,
                      game::Checkpoint_Manager& chain) {
  GateLooks looks;
  GameObject& parent = GameObject::create("CheckPoints", level);
  // Each gate stands across the road where it passes its checkpoint (a
  // rounded corner passes a few metres inside the corner's point), square
  // to it, so its trigger spans the road from rail to rail. The checkpoint
  // itself keeps the content's point.
  const std::vector<LandPlan::Gate>& gates = land.gates();
  for (std::size_t i = 0; i < content.checkpoints.size(); ++i) {
    const glm::vec3 at = content.checkpoints[i];
    const float heading = gates[i].heading;
    const glm::vec2 across = gates[i].across;  // from the checkpoint's point to the road's line
    GameObject& cp = placed("CheckPoint_" + std::to_string(i), &parent.transform(), land, {at, heading});
    const glm::vec3 shift = glm::inverse(cp.transform().rotation()) * glm::vec3(across.x, 0.0f, across.y);
    trigger(cp, "CheckPoint", triggers.checkpoint);
    cp.getComponent<engine::BoxCollider>()->setCenter(shift + glm::vec3(0.0f, triggers.checkpoint.y * 0.5f, 0.0f));
    looks.push_back(onGround(at) + shift);
  }
  chain.CheckPoint_Parent.push_back(parent.transform());
  return looks;
}

// Each checkpoint's marker and gate, its only children.
void checkpointLooks(Transform* level, const GateLooks& gates, LookLibrary& look) {
  Transform* parent = level->find("CheckPoints");
  if (!parent) return;
  for (std::size_t i = 0; i < gates.size() && static_cast<int>(i) < parent->childCount(); ++i) {
    Transform* cp = parent->getChild(static_cast<int>(i));
    spinningMarker(cp, look, "marker_checkpoint", 4.5f);
    look.place("gate_checkpoint", cp, gates[i]);
  }
}

// A flock of birds crossing the sky from the start toward the finish, at a
// bird's pace: the player sees them head the same way.
void birds(Transform* level, const LevelContent& content, LandPlan& land, Transform& finishGate) {
  const auto feathers = paint("birds", {0.15f, 0.15f, 0.18f});
  GameObject& flock = prop("Birds", level, engine::PrimitiveShape::Box, feathers,
                           land.on(content.start.at) + glm::vec3(0, 28, -20), {1.6f, 0.15f, 0.5f});
  prop("Wingman", &flock.transform(), engine::PrimitiveShape::Box, feathers, {2.5f, 0.8f, -2.0f}, {1, 1, 1});
  auto& glide = flock.addComponent<game::MoveObjctSmothly>();
  glide.target = finishGate;
  glide.offset = {0, 28, 0};
  glide.speed = 6.0f;
}

GameObject& finish(Transform* level, const LevelContent& content, LandPlan& land, const TriggerSizesContent& triggers,
                   LookLibrary& look) {
  GameObject& gate = placed("Finish", level, land, content.finish);
  look.place(drawn::kFinishGate, &gate.transform(), onGround(content.finish.at));
  GameObject& t = GameObject::create("FinishTrigger", &gate.transform());
  trigger(t, "Finish", finishVolume(content, triggers));
  if (content.finishTrailerInside) {
    t.addComponent<game::ParkingBay>().TrailerSize = {2.4f, content.trailerLength};
    look.place(drawn::kTrailerBay, &gate.transform(), onGround(content.finish.at));
  }
  return gate;
}

// The road-works model is drawn 3 m across and stands on the collider's
// floor. A long barrier is a run of it along its long side, a piece about
// every 3 m, merged per material: stretched into one piece, a long wall
// would show only its two ends and leave its middle unseen.
void barrierRun(GameObject& block, const ObstacleContent& o, LookLibrary& look, const std::string& modelName) {
  if (!look.hasModel(modelName)) return;
  const engine::Model& model = look.model(modelName);
  std::set<std::string> materials;
  for (const engine::Model::Piece& piece : model.pieces) materials.insert(piece.material);
  for (const std::string& material : materials) {
    GameObject& part = GameObject::create("Barrier_" + material, &block.transform());
    auto& r = part.addComponent<engine::MeshRenderer>();
    // Made when first drawn: a level holds dozens of these runs.
    r.setMeshRecipe([pieces = model.pieces, size = o.size, material, name = block.name() + "_" + material] {
      const bool alongZ = size.z > size.x;
      const float length = alongZ ? size.z : size.x;
      const float across = alongZ ? size.x : size.z;
      const int count = std::max(1, static_cast<int>(std::lround(length / kBarrierPiece)));
      engine::MeshBuilder b;
      for (int k = 0; k < count; ++k) {
        const float at = -length * 0.5f + (static_cast<float>(k) + 0.5f) * length / static_cast<float>(count);
        glm::mat4 m = glm::translate(glm::mat4(1.0f), alongZ ? glm::vec3(0.0f, -size.y * 0.5f, at)
                                                             : glm::vec3(at, -size.y * 0.5f, 0.0f));
        if (alongZ) m = glm::rotate(m, glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f));
        m = glm::scale(m, glm::vec3(length / static_cast<float>(count) / 3.0f, size.y / 2.0f, across / 3.0f));
        b.setTransform(m);
        for (const engine::Model::Piece& piece : pieces) {
          if (piece.material == material) b.append(*piece.mesh);
        }
      }
      auto mesh = std::make_shared<engine::Mesh>(b.take());
      mesh->name = name;
      return std::shared_ptr<const engine::Mesh>(std::move(mesh));
    });
    r.setSharedMaterial(look.material(material));
  }
}

void obstaclesAndProps(Transform* level, const LevelContent& content, const PropBodyContent& prop, LandPlan& land,
                       LookLibrary& look) {
  const WorldContent& world = look.content().world;
  for (std::size_t i = 0; i < content.obstacles.size(); ++i) {
    const ObstacleContent& o = content.obstacles[i];
    GameObject& block = placed("Obstacle_" + std::to_string(i), level, land, o.pose);
    block.setTag("Failed");
    block.addComponent<engine::BoxCollider>().setSize(o.size);
    barrierRun(block, o, look, world.obstacleModel);
  }
  for (std::size_t i = 0; i < content.props.size(); ++i) {
    GameObject& box = placed("Prop_" + std::to_string(i), level, land, {content.props[i], 0.0f});
    box.addComponent<engine::BoxCollider>().setSize(prop.size);
    box.addComponent<engine::Rigidbody>().setMass(prop.mass);
    box.addComponent<game::AddForce>();
    look.place(world.propModel, &box.transform(), glm::vec3(0.0f));
    // The sun's shadow map draws the crate's shadow; this keeps its place.
    GameObject& shadow = GameObject::create("Shadow", level);
    shadow.transform().setPosition(box.transform().position());
    auto& s = shadow.addComponent<game::Shadow>();
    s.target = box.transform();
    s.offset = 0.05f - prop.size.y * 0.5f;  // just above the ground under the crate
  }
}

void traffic(Transform* level, const LevelContent& content, LandPlan& land, LookLibrary& look) {
  const std::vector<std::string>& models = look.content().world.trafficModels;
  for (std::size_t i = 0; i < content.traffic.size(); ++i) {
    const TrafficContent& t = content.traffic[i];
    GameObject& pathObject = GameObject::create("Path_" + std::to_string(i), level);
    for (std::size_t w = 0; w < t.path.size(); ++w) {
      GameObject::create("Waypoint_" + std::to_string(w), &pathObject.transform())
          .transform()
          .setPosition(land.on(t.path[w]));
    }
    auto& path = pathObject.addComponent<game::EditorPath>();
    path.OnDrawGizmos();  // store the waypoint list with the scene
    GameObject& mover = GameObject::create("Van_" + std::to_string(i), level);
    mover.transform().setLocalPosition(land.on(t.path.front()));
    // Solid and fatal like a barrier, and moved as a kinematic body, so it
    // shoves crates aside and the truck it meets feels it coming.
    mover.setTag("Failed");
    glm::vec3 lo(-1.0f, 0.0f, -2.3f), hi(1.0f, 2.0f, 2.3f);  // a van's box when no model is drawn
    const glm::vec3 ground = onGround(t.path.front());
    if (!models.empty()) {
      const std::string& model = models[i % models.size()];
      addHeadlights(&look.place(model, &mover.transform(), ground).transform(), look, model);
      if (look.hasModel(model)) std::tie(lo, hi) = modelBounds(look.model(model));
    }
    auto& box = mover.addComponent<engine::BoxCollider>();
    box.setSize(hi - lo);
    box.setCenter(ground + (lo + hi) * 0.5f);
    auto& body = mover.addComponent<engine::Rigidbody>();
    body.setIsKinematic(true);
    body.setUseGravity(false);
    auto& follow = mover.addComponent<game::MovePathScript>();
    follow.PathFollow = path;
    follow.speed = t.speed;
  }
}

}  // namespace

void buildLevelRoots(game::Game_Manager& gm, game::Checkpoint_Manager& chain,
                     const GameAssets& assets, const LevelUi& ui, SceneBuild how) {
  const GameplayContent& content = assets.content.gameplay;
  for (std::size_t i = 0; i < content.levels.size(); ++i) {
    const LevelContent& level = content.levels[i];
    GameObject& root = GameObject::create("Level_" + std::to_string(i));
    Transform* r = &root.transform();
    gm.Levels.push_back(root);
    LookLibrary& look = *assets.look;
    const LevelLook setting = levelLook(look.content(), level);
    const auto plan = levelLand(assets, i);
    LandPlan& land = *plan;
    gm.Starting_point.push_back(placed("StartPoint", r, land, level.start));
    gm.Total_Points.push_back(level.points);
    auto& timer = GameObject::create("Timer", r).addComponent<game::Timer>();
    timer.totalTimeSec = level.timeLimit;
    timer.TimeText = ui.timeText;
    GateLooks gates = checkpoints(r, level, land, content.triggers, chain);
    auto& show = root.addComponent<OnFirstShow>();
    // Ready before the level first shows, so its sky holds from the first frame.
    Transform* sky = setting.setting ? &buildSetting(r, level.setting, *setting.setting).transform() : nullptr;
    // The scene's assets outlive its objects: the scene list holds them.
    auto things = [r, &assets, plan, i, sky, gates = std::move(gates)] {
      const GameplayContent& content = assets.content.gameplay;
      const LevelContent& level = content.levels[i];
      LookLibrary& look = *assets.look;
      LandPlan& land = *plan;
      checkpointLooks(r, gates, look);
      GameObject& point = trailerPoint(r, level, land, content.triggers, static_cast<int>(i), assets);
      birds(r, level, land, finish(r, level, land, content.triggers, look).transform());
      obstaclesAndProps(r, level, content.prop, land, look);
      traffic(r, level, land, look);
      // A sign at the start that keeps facing the player's truck, outside the
      // rails: it turns, so its whole width keeps clear of them.
      GameObject& sign = GameObject::create("Signboard", r);
      const glm::vec2 beside = land.besideStart(kSignClearance);
      const glm::vec3 signAt{beside.x, level.start.at.y, beside.y};
      sign.transform().setLocalPosition(land.on(signAt));
      look.place(drawn::kStartSign, &sign.transform(), onGround(signAt));
      sign.addComponent<game::LookAt>();
      // The level's order: start, timer, trailer point, checkpoints, the
      // things, the setting, the sign.
      if (const Transform* gates = r->find("CheckPoints")) point.transform().setSiblingIndex(gates->siblingIndex());
      if (sky) sky->setSiblingIndex(sign.transform().siblingIndex() - 1);  // it stands before the sign
    };
    if (how == SceneBuild::Whole) {
      things();
    } else {
      show.hidden = std::move(things);
    }
    show.shown = [r, look = assets.look, plan, setting] {
      const LandParts parts = plan->parts(*look, *setting.scenery);
      buildGround(r, *look, *plan, parts, setting.terrain.material);
      buildScenery(r, *look, parts.scenery);
    };
  }
}

}  // namespace scenes
