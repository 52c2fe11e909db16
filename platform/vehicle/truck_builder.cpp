#include "platform/vehicle/truck_builder.h"

#include <algorithm>
#include <string>

#include "engine/look/mesh_renderer.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/scene.h"

namespace vehicle {

VehicleController& buildTruck(engine::GameObject& root, const TruckSpec& spec) {
  engine::Scene& scene = root.scene();
  auto& hull = root.addComponent<engine::BoxCollider>();
  hull.setSize(spec.hullSize);
  hull.setCenter({0.0f, 0.5f, 0.0f});
  auto& rb = root.addComponent<engine::Rigidbody>();
  rb.setMass(spec.mass);
  rb.setAngularDrag(0.5f);
  // A low centre of mass keeps a loaded truck on its wheels in turns.
  rb.setCenterOfMass({0.0f, -0.2f, 0.0f});

  engine::GameObject& body = scene.createObject("Body", &root.transform());
  body.transform().setLocalPosition({0.0f, 0.5f, 0.0f});
  body.transform().setLocalScale(spec.hullSize);
  body.addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Box, spec.paint);
  // A taller cab over the front axle, so the truck reads as one from behind.
  engine::GameObject& cab = scene.createObject("Cab", &root.transform());
  const float cabLength = std::min(2.4f, spec.hullSize.z * 0.3f);
  cab.transform().setLocalPosition(
      {0.0f, 0.5f + spec.hullSize.y, spec.hullSize.z * 0.5f - cabLength * 0.5f});
  cab.transform().setLocalScale({spec.hullSize.x * 0.95f, spec.hullSize.y, cabLength});
  cab.addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Box, spec.paint);

  auto& controller = root.addComponent<VehicleController>();
  controller.engineRunning = false;
  controller.topSpeed = spec.topSpeed;
  int index = 0;
  for (std::size_t axle = 0; axle < spec.axles.size(); ++axle) {
    for (float side : {-1.0f, 1.0f}) {
      const std::string suffix = std::to_string(index++);
      engine::GameObject& w = scene.createObject("Wheel_" + suffix, &root.transform());
      w.transform().setLocalPosition({side * spec.halfTrack, 0.0f, spec.axles[axle]});
      auto& collider = w.addComponent<engine::WheelCollider>();
      collider.radius = spec.wheelRadius;
      collider.suspensionDistance = 0.3f;
      collider.suspensionSpring = spec.spring;
      collider.suspensionDamper = spec.spring / 10.0f;
      engine::GameObject& tyre = scene.createObject("Tyre_" + suffix, &root.transform());
      tyre.transform().setLocalPosition(w.transform().localPosition());
      tyre.transform().setLocalScale(glm::vec3(spec.wheelRadius * 2.0f, 0.4f, spec.wheelRadius * 2.0f));
      tyre.addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Cylinder, spec.tyre);
      controller.wheels.push_back(Wheel{collider, axle == 0, tyre.transform()});
    }
  }
  return controller;
}

}  // namespace vehicle
