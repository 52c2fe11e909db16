// The playable trucks of "Game_Play", one per garage truck in the garage's
// order, with their triggers, camera fitting, tyre switch and driver.

#include "engine/animation/animator.h"
#include "engine/log.h"
#include "engine/look/mesh_renderer.h"
#include "game/gameplay/Game_Manager.h"
#include "game/gameplay/MovePlayerHands.h"
#include "game/gameplay/Shadow.h"
#include "game/gameplay/TyresManage.h"
#include "game/gameplay/Vehicle_Camera_Angle.h"
#include "game/gameplay/Vehicle_collision.h"
#include "game/menu/Rotate_GameobjctInput.h"
#include "platform/vehicle/truck_builder.h"
#include "platform/vehicle/vehicle_sound.h"
#include "scenes/assets/game_assets.h"
#include "scenes/level_parts.h"
#include "scenes/world_look.h"
#include "scenes/menu_scene_parts.h"
#include "scenes/sound_parts.h"

namespace scenes {

namespace {

using engine::GameObject;
using engine::Transform;
// Level index 2 is played with truck 1, so the scene needs at least two.
constexpr std::size_t kMinTrucks = 2;

// Works on a copy, so padding the list leaves the menu's content unchanged.
std::vector<GarageTruckContent> garageTrucks(const GameContent& content) {
  std::vector<GarageTruckContent> trucks = content.menu.trucks;
  if (trucks.size() < kMinTrucks) {
    engine::Log::error("Game_Play: the garage lists " + std::to_string(trucks.size()) +
                       " trucks; using stand-in trucks to reach " + std::to_string(kMinTrucks));
    // The name comes from the list's size at that moment: an empty garage gets Truck_0 and
    // Truck_1, a garage with one truck gets only Truck_1.
    while (trucks.size() < kMinTrucks) {
      GarageTruckContent t;
      t.object = "Truck_" + std::to_string(trucks.size());
      trucks.push_back(t);
    }
  }
  return trucks;
}

// The level's data of a garage truck; defaults (with one line) when missing.
LevelTruckContent levelData(const GarageTruckContent& truck, const GameplayContent& gameplay) {
  // Matched by object name, not by position, so the gameplay list may be in another order than the
  // garage. The first of two entries with the same name wins.
  for (const LevelTruckContent& t : gameplay.trucks) {
    if (t.object == truck.object) return t;
  }
  engine::Log::error("Game_Play: no gameplay data for truck '" + truck.object +
                     "'; using defaults");
  // Keeps the truck's name, so the result still belongs to the garage truck it was asked for.
  LevelTruckContent fallback;
  fallback.object = truck.object;
  return fallback;
}

// Adds to truckSpec's numbers what needs the look library. A truck with no paint name uses its
// object name instead.
vehicle::TruckSpec truckShape(const GarageTruckContent& truck, const LevelTruckContent& data, LookLibrary& look) {
  vehicle::TruckSpec spec = truckSpec(data);
  spec.paint = colourPaint(truck.paint.empty() ? truck.object : truck.paint, truck.paintColour, look);
  spec.tyre = look.material(look.content().world.tyreMaterial);
  return spec;
}

// The driver figure in the cab, hands kept on the wheel's grips.
void driver(GameObject& truck) {
  // The figure hangs from the truck and so moves with it; the body parts below are placed relative
  // to the figure.
  GameObject& figure = GameObject::create("Driver", &truck.transform());
  figure.transform().setLocalPosition({-0.5f, 1.6f, 2.6f});
  const auto shirt = paint("driver_shirt", {0.2f, 0.35f, 0.6f});
  const auto skin = paint("driver_skin", {0.85f, 0.65f, 0.5f});
  Transform* f = &figure.transform();
  prop("Torso", f, engine::PrimitiveShape::Box, shirt, {0, 0, 0}, {0.45f, 0.6f, 0.3f});
  prop("Head", f, engine::PrimitiveShape::Sphere, skin, {0, 0.5f, 0}, {0.26f, 0.3f, 0.26f});
  GameObject& leftHand = prop("LeftHand", f, engine::PrimitiveShape::Sphere, skin, {-0.25f, 0.05f, 0.4f},
                              {0.1f, 0.1f, 0.1f});
  GameObject& rightHand = prop("RightHand", f, engine::PrimitiveShape::Sphere, skin, {0.25f, 0.05f, 0.4f},
                               {0.1f, 0.1f, 0.1f});
  // The wheel is a child of the truck, not of the figure, and has no renderer: it only carries the
  // grips. In the truck's space the left grip is at (-0.7, 1.7, 3.1) and the left hand starts at
  // (-0.75, 1.65, 3.0), so the hands begin close to their targets. Move the figure or the wheel
  // alone and that match is lost.
  GameObject& wheel = GameObject::create("SteeringWheel", &truck.transform());
  wheel.transform().setLocalPosition({-0.5f, 1.7f, 3.1f});
  GameObject& left = GameObject::create("LeftGrip", &wheel.transform());
  left.transform().setLocalPosition({-0.2f, 0, 0});
  GameObject& right = GameObject::create("RightGrip", &wheel.transform());
  right.transform().setLocalPosition({0.2f, 0, 0});
  auto& animator = figure.addComponent<engine::Animator>();
  engine::AnimationClip idle;
  idle.name = "Drive";
  idle.loop = true;
  // Repeats the local position set on the figure above. Change both together, or playing the clip
  // would shift the driver.
  idle.key("", engine::TrackProperty::LocalPosition, 0.0f, {-0.5f, 1.6f, 2.6f});
  animator.addState("Drive", idle);
  // The hand spheres stand in for bones: the animator moves them for the two hand goals, while
  // MovePlayerHands below is given the grips as the places to reach.
  animator.setIkBone(engine::AvatarIkGoal::LeftHand, leftHand.transform());
  animator.setIkBone(engine::AvatarIkGoal::RightHand, rightHand.transform());
  auto& hands = figure.addComponent<game::MovePlayerHands>();
  hands.Hands.leftHand = left.transform();
  hands.Hands.rightHand = right.transform();
}

// The truck model carries the menu's spinning tyres; the truck's tyre switch
// turns them off in the level, where the wheels turn with the road.
void showcaseTyres(vehicle::VehicleController& controller, game::TyresManage& tyres) {
  // A wheel with no visual, or whose visual has no child called Mesh, is skipped without a
  // message. The spin goes on that child rather than on the visual, and each one is listed in
  // AllTyres so that the switch can reach it.
  for (const vehicle::Wheel& wheel : controller.wheels) {
    engine::Transform* tyre = wheel.visual.get();
    engine::Transform* mesh = tyre ? tyre->find("Mesh") : nullptr;
    if (!mesh) continue;
    auto& spin = mesh->gameObject().addComponent<game::Rotate_GameobjctInput>();
    spin.rotation = {0, kTyreSpin, 0};
    tyres.AllTyres.emplace_back(spin);
  }
}

}  // namespace

// Turns the level's data into the builder's numbers. Paint and tyre stay unset here; truckShape
// adds them.
vehicle::TruckSpec truckSpec(const LevelTruckContent& data) {
  const DriveContent& d = data.drive;
  vehicle::TruckSpec spec;
  spec.topSpeed = data.topSpeed;
  spec.mass = data.mass;
  spec.wheelbase = d.wheelbase;
  spec.brakeTorque = d.brakeTorque;
  // Filled by position, so the values must follow the order of the engine spec's fields. Swapping
  // two of them could still compile and give a wrong torque curve.
  spec.engine = {d.engine.idleRpm, d.engine.peakTorqueFromRpm, d.engine.peakTorqueToRpm,
                 d.engine.governedRpm, d.engine.peakTorque, d.engine.engineBrake};
  spec.gearbox.ratios = d.gearbox.ratios;
  spec.gearbox.reverseRatio = d.gearbox.reverse;
  spec.gearbox.finalDrive = d.gearbox.finalDrive;
  spec.gearbox.shiftUpRpm = d.gearbox.shiftUpRpm;
  spec.gearbox.shiftDownRpm = d.gearbox.shiftDownRpm;
  spec.suspension = suspensionSpec(d.suspension);
  spec.resistance = resistanceSpec(d.resistance);
  return spec;
}

// Builds the trucks in list order and appends each to Vehicles_GP at the end, so a truck's index
// there is its index in the garage. All of them are built at the same spot.
void buildLevelTrucks(game::Game_Manager& gm, const GameAssets& assets, const LevelUi& ui,
                      const std::vector<engine::Ref<GameObject>>& trailers) {
  for (const GarageTruckContent& truck : garageTrucks(assets.content)) {
    GameObject& root = GameObject::create(truck.object);
    root.setTag("Player");
    root.transform().setPosition({0.0f, 0.9f, 0.0f});
    const LevelTruckContent data = levelData(truck, assets.content.gameplay);
    const vehicle::TruckSpec spec = truckShape(truck, data, *assets.look);
    vehicle::VehicleController& controller = vehicle::buildTruck(root, spec);
    dressTruck(root, truck.object, spec.paint, *assets.look);
    auto& contacts = root.addComponent<game::Vehicle_collision>();
    // Each truck gets the whole list, one trailer per level, since any truck may be the one
    // driven.
    contacts.TrailersAll = trailers;
    contacts.AwrwAfterJoinLvl4 = ui.arrow;
    auto& fitting = root.addComponent<game::Vehicle_Camera_Angle>();
    fitting.camera_distance = data.cameraDistance;
    fitting.camera_height = data.cameraHeight;
    fitting.IsTrailerAttach = data.trailer;
    fitting.ControllerScrpt = controller;
    // Comes after buildTruck and dressTruck, because it looks for tyre meshes that must already
    // hang under the wheels.
    showcaseTyres(controller, root.addComponent<game::TyresManage>());
    auto& sound = root.addComponent<vehicle::VehicleSound>();
    sound.clips = assets.audio.trucks.truck;
    // Scales the component's own volume instead of replacing it: a stored 0.5 halves it. The
    // setting is read once, while the scene is built.
    sound.volume *= storedEffectsVolume();  // a player who muted effects hears no engine either
    driver(root);
    // The sun's shadow map draws the truck's shadow; this keeps its place.
    GameObject& shadow = GameObject::create("Shadow_" + truck.object, &root.transform());
    // With the truck's origin at y = 0.9, this puts the shadow object at 0.05. The component's
    // offset below repeats the same -0.85, so change the two together.
    shadow.transform().setLocalPosition({0, -0.85f, 0});
    auto& s = shadow.addComponent<game::Shadow>();
    s.target = root.transform();
    s.offset = -0.85f;
    gm.Vehicles_GP.push_back(root);
  }
}

}  // namespace scenes
