// The level roots of "Game_Play": start point, timer, trailer point with its
// coupling animation, checkpoints, finish, obstacles, props, traffic, road.
#include <cmath>

#include "engine/animation/animator.h"
#include "engine/look/camera.h"
#include "engine/look/mesh_renderer.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/common/SceneLayout.h"
#include "game/gameplay/AddForce.h"
#include "game/gameplay/Checkpoint_Manager.h"
#include "game/gameplay/EditorPath.h"
#include "game/gameplay/Game_Manager.h"
#include "game/gameplay/LookAt.h"
#include "game/gameplay/MovePathScript.h"
#include "game/gameplay/RotateCheckpoint.h"
#include "game/gameplay/Shadow.h"
#include "game/gameplay/Timer.h"
#include "scenes/assets/game_assets.h"
#include "scenes/level_parts.h"

namespace scenes {

namespace {

using engine::GameObject;
using engine::Transform;
using Coupling = game::SceneLayout::Coupling;
// The truck copy reverses onto the trailer from this far ahead.
constexpr float kCopyRunUp = 14.0f;

GameObject& placed(const std::string& name, Transform* parent, const PoseContent& pose) {
  GameObject& o = GameObject::create(name, parent);
  o.transform().setPosition(pose.at);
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

void spinningMarker(Transform* parent, const std::shared_ptr<engine::Material>& look,
                    float height) {
  GameObject& m = prop("Marker", parent, engine::PrimitiveShape::Cylinder, look, {0, height, 0}, {1.5f, 0.2f, 1.5f});
  m.addComponent<game::RotateCheckpoint>().rotateY = true;
}

// Children in the order of SceneLayout::TrailerPoint: pose, marker and the
// animated coupling object (truck copies, trailer copy, its view).
GameObject& trailerPoint(Transform* level, const LevelContent& content,
                         const TriggerSizesContent& triggers) {
  GameObject& point = placed("TrailerPoint", level, content.trailerPoint);
  trigger(point, "AttachTrailer", triggers.trailerPoint);
  GameObject::create("Pose", &point.transform());
  spinningMarker(&point.transform(), paint("marker_trailer", {0.2f, 0.6f, 1.0f}), 3.0f);

  GameObject& coupling = GameObject::create("AnimatedTrucks", &point.transform());
  engine::AnimationClip clip;
  clip.name = "Coupling";
  for (int v = 0; v < Coupling::TruckCopies; ++v) {
    const std::string copy = "TruckCopy_" + std::to_string(v);
    GameObject& c = prop(copy, &coupling.transform(), engine::PrimitiveShape::Box,
                         paint("copy_" + std::to_string(v), {0.7f, 0.7f, 0.7f}),
                         {0, 1.1f, kCopyRunUp}, {2.5f, 1.2f, 8.0f});
    c.setActive(false);
    clip.key(copy, engine::TrackProperty::LocalPosition, 0.0f, {0, 1.1f, kCopyRunUp});
    clip.key(copy, engine::TrackProperty::LocalPosition, Coupling::ReverseSeconds, {0, 1.1f, 0});
  }
  const glm::vec3 behind = {0, 1.1f, -(5.0f + content.trailerLength * 0.5f)};
  prop("SharedPart", &coupling.transform(), engine::PrimitiveShape::Box, paint("trailer_copy", content.trailerPaint),
       behind, {2.0f, 1.4f, content.trailerLength})
      .setActive(false);
  GameObject& view = GameObject::create("CouplingView", &coupling.transform());
  view.transform().setLocalPosition({12.0f, 7.0f, 4.0f});
  view.addComponent<engine::Camera>().setDepth(5.0f);
  view.addComponent<game::LookAt>().IsAnimatedTrucks = true;
  view.setActive(false);
  clip.key("CouplingView", engine::TrackProperty::Active, 0.0f, {1, 0, 0});
  auto& animator = coupling.addComponent<engine::Animator>();
  animator.addState("Coupling", clip);
  animator.setEnabled(false);
  return point;
}

void checkpoints(Transform* level, const LevelContent& content, const TriggerSizesContent& triggers,
                 game::Checkpoint_Manager& chain) {
  GameObject& parent = GameObject::create("CheckPoints", level);
  const auto look = paint("marker_checkpoint", {1.0f, 0.8f, 0.1f});
  glm::vec3 from = content.trailerPoint.at;
  for (std::size_t i = 0; i < content.checkpoints.size(); ++i) {
    const glm::vec3 at = content.checkpoints[i];
    const float heading = glm::degrees(std::atan2(at.x - from.x, at.z - from.z));
    GameObject& cp = placed("CheckPoint_" + std::to_string(i), &parent.transform(), {at, heading});
    trigger(cp, "CheckPoint", triggers.checkpoint);
    spinningMarker(&cp.transform(), look, 4.0f);
    from = at;
  }
  chain.CheckPoint_Parent.push_back(parent.transform());
}

void finish(Transform* level, const LevelContent& content, const TriggerSizesContent& triggers) {
  GameObject& gate = placed("Finish", level, content.finish);
  const auto look = paint("finish_gate", {0.1f, 0.9f, 0.3f});
  prop("PostLeft", &gate.transform(), engine::PrimitiveShape::Box, look, {-7, 3, 0}, {0.6f, 6, 0.6f});
  prop("PostRight", &gate.transform(), engine::PrimitiveShape::Box, look, {7, 3, 0}, {0.6f, 6, 0.6f});
  prop("Banner", &gate.transform(), engine::PrimitiveShape::Box, look, {0, 6, 0}, {14.6f, 1, 0.6f});
  GameObject& t = GameObject::create("FinishTrigger", &gate.transform());
  trigger(t, "Finish", triggers.finish);
}

void obstaclesAndProps(Transform* level, const LevelContent& content) {
  const auto rock = paint("obstacle", {0.8f, 0.15f, 0.1f});
  for (std::size_t i = 0; i < content.obstacles.size(); ++i) {
    const ObstacleContent& o = content.obstacles[i];
    GameObject& block = placed("Obstacle_" + std::to_string(i), level, o.pose);
    block.setTag("Failed");
    block.addComponent<engine::BoxCollider>().setSize(o.size);
    prop("Look", &block.transform(), engine::PrimitiveShape::Box, rock, {0, 0, 0}, o.size);
  }
  const auto crate = paint("crate", {0.6f, 0.45f, 0.25f});
  const auto dark = paint("shadow", {0.05f, 0.05f, 0.05f});
  for (std::size_t i = 0; i < content.props.size(); ++i) {
    GameObject& box = placed("Prop_" + std::to_string(i), level, {content.props[i], 0.0f});
    box.addComponent<engine::BoxCollider>().setSize({1.2f, 1.2f, 1.2f});
    box.addComponent<engine::Rigidbody>().setMass(300.0f);
    box.addComponent<game::AddForce>();
    prop("Look", &box.transform(), engine::PrimitiveShape::Box, crate, {0, 0, 0}, {1.2f, 1.2f, 1.2f});
    GameObject& shadow = prop("Shadow", level, engine::PrimitiveShape::Box, dark, content.props[i], {1.4f, 0.02f, 1.4f});
    auto& s = shadow.addComponent<game::Shadow>();
    s.target = box.transform();
    s.offset = -0.55f;
  }
}

void traffic(Transform* level, const LevelContent& content) {
  const auto van = paint("van", {0.9f, 0.9f, 0.95f});
  for (std::size_t i = 0; i < content.traffic.size(); ++i) {
    const TrafficContent& t = content.traffic[i];
    GameObject& pathObject = GameObject::create("Path_" + std::to_string(i), level);
    for (std::size_t w = 0; w < t.path.size(); ++w) {
      GameObject::create("Waypoint_" + std::to_string(w), &pathObject.transform())
          .transform()
          .setPosition(t.path[w]);
    }
    auto& path = pathObject.addComponent<game::EditorPath>();
    path.OnDrawGizmos();  // store the waypoint list with the scene
    GameObject& mover =
        prop("Van_" + std::to_string(i), level, engine::PrimitiveShape::Box, van, t.path.front(), {2.0f, 2.0f, 4.5f});
    auto& follow = mover.addComponent<game::MovePathScript>();
    follow.PathFollow = path;
    follow.speed = t.speed;
  }
}

void road(Transform* level, const LevelContent& content) {
  std::vector<glm::vec3> route{content.start.at, content.trailerPoint.at};
  route.insert(route.end(), content.checkpoints.begin(), content.checkpoints.end());
  route.push_back(content.finish.at);
  const auto asphalt = paint("road", {0.25f, 0.25f, 0.28f});
  for (std::size_t i = 1; i < route.size(); ++i) {
    const glm::vec3 a = route[i - 1];
    const glm::vec3 b = route[i];
    const float length = glm::length(glm::vec2(b.x - a.x, b.z - a.z));
    GameObject& piece =
        prop("Road_" + std::to_string(i - 1), level, engine::PrimitiveShape::Box, asphalt,
             {(a.x + b.x) * 0.5f, 0.01f, (a.z + b.z) * 0.5f}, {9.0f, 0.02f, length + 9.0f});
    piece.transform().setRotation(headingRotation(glm::degrees(std::atan2(b.x - a.x, b.z - a.z))));
  }
}

}  // namespace

void buildLevelRoots(game::Game_Manager& gm, game::Checkpoint_Manager& chain,
                     const GameAssets& assets, const LevelUi& ui) {
  const GameplayContent& content = assets.content.gameplay;
  for (std::size_t i = 0; i < content.levels.size(); ++i) {
    const LevelContent& level = content.levels[i];
    GameObject& root = GameObject::create("Level_" + std::to_string(i));
    Transform* r = &root.transform();
    gm.Levels.push_back(root);
    gm.Starting_point.push_back(placed("StartPoint", r, level.start));
    gm.Total_Points.push_back(level.points);
    auto& timer = GameObject::create("Timer", r).addComponent<game::Timer>();
    timer.totalTimeSec = level.timeLimit;
    timer.TimeText = ui.timeText;
    trailerPoint(r, level, content.triggers);
    checkpoints(r, level, content.triggers, chain);
    finish(r, level, content.triggers);
    obstaclesAndProps(r, level);
    traffic(r, level);
    road(r, level);
    // A sign at the start that keeps facing the player's truck.
    GameObject& sign = prop("Signboard", r, engine::PrimitiveShape::Box, paint("sign", {0.9f, 0.9f, 0.2f}),
                            level.start.at + glm::vec3(6, 2, 0), {2.0f, 1.5f, 0.2f});
    sign.addComponent<game::LookAt>();
  }
}

}  // namespace scenes
