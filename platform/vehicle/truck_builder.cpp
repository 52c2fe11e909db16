/*
 * Assembles a truck or a trailer on a given root object from a spec: a box collider, a rigid body,
 * box meshes, and axles of wheel colliders with visual tyres. Both builders place their wheels
 * through axle(), which parents them to the root and hands back the colliders and tyre transforms.
 * The builder then records these in the Trailer or VehicleController it has added, which works
 * with them from then on. The truck's axle positions come from axlePositions(), whose front-first
 * order decides which wheels steer.
 */
#include "platform/vehicle/truck_builder.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/look/mesh_renderer.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/scene.h"

namespace vehicle {

namespace {
// The rear tandem's middle sits this far ahead of the hull's back end.
constexpr float kRearOverhang = 1.6f;
// The trailer's tandem sits this far ahead of its back end.
constexpr float kTrailerRearOverhang = 1.2f;

// A left and a right wheel on an axle across `parent`, with a visual tyre
// each and an anti-roll bar between them. Returns the two colliders.
std::array<engine::WheelCollider*, 2> axle(engine::GameObject& parent, float z, float halfTrack,
                                           float radius, const SuspensionSpec& suspension,
                                           const std::shared_ptr<engine::Material>& tyreLook,
                                           int& index, std::array<engine::Transform*, 2>& tyres) {
  engine::Scene& scene = parent.scene();
  std::array<engine::WheelCollider*, 2> out{};
  for (int i = 0; i < 2; ++i) {
    const float side = i == 0 ? -1.0f : 1.0f;
    // The caller's index runs on from axle to axle, so a truck's wheels become Wheel_0 to Wheel_5,
    // and each tyre shares its wheel's number.
    const std::string suffix = std::to_string(index++);
    engine::GameObject& w = scene.createObject("Wheel_" + suffix, &parent.transform());
    w.transform().setLocalPosition({side * halfTrack, 0.0f, z});
    auto& collider = w.addComponent<engine::WheelCollider>();
    collider.radius = radius;
    collider.suspensionDistance = suspension.travel;
    collider.suspensionSpring = suspension.spring;
    collider.suspensionDamper = suspension.damper;
    collider.rollInfluence = suspension.rollInfluence;
    out[static_cast<std::size_t>(i)] = &collider;
    // The tyre follows the wheel; its mesh lies on its side, axle across.
    engine::GameObject& tyre = scene.createObject("Tyre_" + suffix, &parent.transform());
    tyre.transform().setLocalPosition(w.transform().localPosition());
    // Tilt and scale sit on this child because VehicleController::update() overwrites the tyre
    // object's own position and rotation with the wheel's pose.
    engine::GameObject& mesh = scene.createObject("Mesh", &tyre.transform());
    mesh.transform().setLocalRotation(engine::quatFromEuler({0.0f, 0.0f, 90.0f}));
    mesh.transform().setLocalScale(glm::vec3(radius * 2.0f, 0.4f, radius * 2.0f));
    mesh.addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Cylinder, tyreLook);
    tyres[static_cast<std::size_t>(i)] = &tyre.transform();
  }
  // One link describes the bar: the left wheel holds both partner and stiffness, and the right one
  // is left unset. It has to wait until the loop has made both colliders.
  out[0]->antiRollPartner = *out[1];
  out[0]->antiRollStiffness = suspension.antiRoll;
  return out;
}
}  // namespace

Trailer& buildTrailer(engine::GameObject& root, const TrailerSpec& spec) {
  engine::Scene& scene = root.scene();
  // The depth comes from length, which also places the tandem, so collider, mesh and axles agree;
  // boxSize.z is ignored.
  const glm::vec3 size{spec.boxSize.x, spec.boxSize.y, spec.length};
  auto& box = root.addComponent<engine::BoxCollider>();
  box.setSize(size);
  box.setCenter({0.0f, 0.6f, 0.0f});
  auto& body = root.addComponent<engine::Rigidbody>();
  body.setMass(spec.mass);
  body.setAngularDrag(0.5f);
  body.setCenterOfMass({0.0f, spec.centreOfMassHeight, 0.0f});
  engine::GameObject& look = scene.createObject("Body", &root.transform());
  look.transform().setLocalPosition({0.0f, 0.6f, 0.0f});
  look.transform().setLocalScale(size);
  look.addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Box, spec.paint);
  auto& trailer = root.addComponent<Trailer>();
  trailer.kingpin = spec.kingpin;
  trailer.maxBrakeTorque = spec.brakeTorque;
  trailer.rollingCoefficient = spec.resistance.rollingCoefficient;
  trailer.dragArea = spec.resistance.dragArea;
  // Position of the rearmost axle from the root's origin: the default 9 m length gives -(4.5 -
  // 1.2) = -3.3, and the other axle lies tandemSpread ahead, at -2.0.
  const float rear = -(spec.length * 0.5f - kTrailerRearOverhang);
  int index = 0;
  for (float z : {rear + spec.tandemSpread, rear}) {
    std::array<engine::Transform*, 2> tyres{};
    // axle() runs once, before the first pass, so tyres is already filled for the next loop. Both
    // lists grow in the same order, so equal indices mean the same wheel.
    for (engine::WheelCollider* w : axle(root, z, spec.halfTrack, spec.wheelRadius, spec.suspension, spec.tyre, index, tyres)) {
      trailer.wheels.push_back(*w);
    }
    for (engine::Transform* t : tyres) trailer.tyres.push_back(*t);
  }
  return trailer;
}

std::vector<float> axlePositions(const TruckSpec& spec) {
  // The middle of the rear tandem, measured from the hull's centre. The defaults give -(4 - 1.6) =
  // -2.4, which puts the two rear axles at -1.725 and -3.075 and the front one at 2.2.
  const float rear = -(spec.hullSize.z * 0.5f - kRearOverhang);
  // The front axle stays at least a wheel radius behind the hull's front end, so a short hull
  // shortens the wheelbase: 6 m gives min(3.2, 2.5) = 2.5.
  const float front = std::min(rear + spec.wheelbase, spec.hullSize.z * 0.5f - spec.wheelRadius);
  return {front, rear + spec.tandemSpread * 0.5f, rear - spec.tandemSpread * 0.5f};
}

VehicleController& buildTruck(engine::GameObject& root, const TruckSpec& spec) {
  engine::Scene& scene = root.scene();
  auto& hull = root.addComponent<engine::BoxCollider>();
  hull.setSize(spec.hullSize);
  hull.setCenter({0.0f, 0.5f, 0.0f});
  auto& rb = root.addComponent<engine::Rigidbody>();
  rb.setMass(spec.mass);
  rb.setAngularDrag(0.5f);
  rb.setCenterOfMass({0.0f, spec.centreOfMassHeight, 0.0f});

  // Cab and body ride on their springs: the controller leans this object.
  engine::GameObject& sprung = scene.createObject("Sprung", &root.transform());
  engine::GameObject& body = scene.createObject("Body", &sprung.transform());
  body.transform().setLocalPosition({0.0f, 0.5f, 0.0f});
  body.transform().setLocalScale(spec.hullSize);
  body.addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Box, spec.paint);
  // A taller cab over the front axle, so the truck reads as one from behind.
  engine::GameObject& cab = scene.createObject("Cab", &sprung.transform());
  // The cab is centred half its length back from the hull's front end, so the fronts line up. On
  // the default 8 m hull it reaches from z 1.6 to 4.0, above the front axle at 2.2.
  const float cabLength = std::min(2.4f, spec.hullSize.z * 0.3f);
  cab.transform().setLocalPosition(
      {0.0f, 0.5f + spec.hullSize.y, spec.hullSize.z * 0.5f - cabLength * 0.5f});
  cab.transform().setLocalScale({spec.hullSize.x * 0.95f, spec.hullSize.y, cabLength});
  cab.addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Box, spec.paint);

  auto& controller = root.addComponent<VehicleController>();
  // The field defaults to true. While it is off and no throttle is given, the controller brakes
  // the wheels with a share of maxBrakeTorque.
  controller.engineRunning = false;
  controller.topSpeed = spec.topSpeed;
  controller.drivetrain = Drivetrain(spec.engine, spec.gearbox, spec.wheelRadius);
  // Read only after the new drivetrain is assigned, because startGearChange() clamps the requested
  // gear to this count.
  controller.gearCount = controller.drivetrain.gearCount();
  controller.maxEngineRPM = spec.engine.governedRpm;
  controller.resistance = spec.resistance;
  controller.maxBrakeTorque = spec.brakeTorque;
  // Only meshes hang under this transform, so leaning it leaves the hull collider and the wheels
  // where they are.
  controller.sprungBody = sprung.transform();
  int index = 0;
  const std::vector<float> axles = axlePositions(spec);
  for (std::size_t i = 0; i < axles.size(); ++i) {
    std::array<engine::Transform*, 2> tyres{};
    const auto pair = axle(root, axles[i], spec.halfTrack, spec.wheelRadius, spec.suspension, spec.tyre, index, tyres);
    // The first axle is marked front and steers. The other four wheels are the ones the handbrake
    // locks and, with the default rear drive, the ones that share the engine's torque.
    for (std::size_t k = 0; k < 2; ++k) controller.wheels.push_back(Wheel{*pair[k], i == 0, *tyres[k]});
  }
  return controller;
}

}  // namespace vehicle
