/*
 * Turns the truck's contacts into level events by tag: coupling a trailer, passing a checkpoint,
 * finishing or failing. Coupling has two halves: AttachTrailer hides the truck and starts the
 * animated one, then DelayAttach, invoked later, puts the truck at the pose kept in
 * PositionAfterAnimation and shows the level's trailer. The finish trigger and TrailerParked both
 * lead to Finish, whose sequence completes the level after a pause. Level number and screen
 * objects come from Game_Manager, which is looked up and checked at each use.
 */
#include "game/gameplay/Vehicle_collision.h"

#include "engine/animation/animator.h"
#include "engine/look/camera.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "game/audio/SoundsManager.h"
#include "game/common/SceneLayout.h"
#include "game/gameplay/Checkpoint_Manager.h"
#include "game/gameplay/Game_Manager.h"
#include "game/gameplay/GameplayCalls.h"
#include "game/gameplay/ParkingBay.h"
#include "game/gameplay/Timer.h"

namespace game {

namespace {
constexpr double kFinishSeconds = 6.0;
constexpr float kHoldDrag = 10.0f;
constexpr float kCoupledDrag = 0.01f;
using Point = SceneLayout::TrailerPoint;
using Coupling = SceneLayout::Coupling;

Game_Manager* flow() { return Game_Manager::_Instance.get(); }

void setRigidbodyDrag(engine::GameObject* object, float drag) {
  if (!object) return;
  if (auto* body = object->getComponent<engine::Rigidbody>()) body->setDrag(drag);
}
}  // namespace

void Vehicle_collision::awake() {
  // Trailers stay hidden until DelayAttach activates the one for the current level.
  for (auto& trailer : TrailersAll) GameplayCalls::SetActive(trailer, false);
}

void Vehicle_collision::start() { GameplayCalls::SetActive(AwrwAfterJoinLvl4, false); }

void Vehicle_collision::onCollisionEnter(const engine::Collision& collision) {
  if (collision.gameObject && collision.gameObject->compareTag("Failed")) {
    if (Game_Manager* gm = flow()) gm->Faild_Fun();
  }
}

void Vehicle_collision::onTriggerEnter(engine::Collider& other) {
  if (other.compareTag("Finish")) {
    // A bay is finished by the trailer standing in it (ParkingBay), not by the cab.
    if (!other.gameObject().getComponent<ParkingBay>()) Finish(other);
  } else if (other.compareTag("AttachTrailer")) {
    AttachTrailer(other);
  } else if (other.compareTag("CheckPoint")) {
    CheckPoint(other);
  }
}

engine::GameObject* Vehicle_collision::LevelTrailer() const {
  Game_Manager* gm = flow();
  if (!gm) return nullptr;
  if (!GameplayCalls::InRange(TrailersAll, gm->Level_Number, "Vehicle_collision", "TrailersAll")) {
    return nullptr;
  }
  return TrailersAll[static_cast<std::size_t>(gm->Level_Number)].get();
}

void Vehicle_collision::SetDrag(float drag) {
  setRigidbodyDrag(&gameObject(), drag);
  setRigidbodyDrag(LevelTrailer(), drag);
}

// Walks from the rig to its pivot and then its eye, and switches only the Camera component there,
// so the rig object itself stays active.
void Vehicle_collision::SetDrivingCamera(bool enabled) {
  Game_Manager* gm = flow();
  if (!gm || !gm->Drive_camera) return;
  engine::Transform* rig = gm->Drive_camera->transform().getChild(SceneLayout::DriveCamera::Pivot);
  engine::Transform* mount = rig ? rig->getChild(SceneLayout::DriveCamera::Eye) : nullptr;
  if (auto* camera = mount ? mount->gameObject().getComponent<engine::Camera>() : nullptr) {
    camera->setEnabled(enabled);
  }
}

void Vehicle_collision::Finish(engine::Collider& trigger) {
  Game_Manager* gm = flow();
  // Crossing the finish ends the race against the clock: a countdown left
  // running would turn the completed level into a failure later.
  Timer::TimeTicking = false;
  GameplayCalls::SetActive(trigger.transform().parent(), false);
  // Strong drag slows the truck to a halt while the finish panel shows; the trailer's drag is left
  // as it was.
  setRigidbodyDrag(&gameObject(), kHoldDrag);
  if (gm) {
    GameplayCalls::SetActive(gm->Drive_convas, false);
    GameplayCalls::SetActive(gm->MiniMap, false);
    GameplayCalls::SetActive(gm->BeforeComplete_Panel, true);
    GameplayCalls::SetActive(gm->FinishParticles, true);
  }
  startSequence(Delay_Finish());
}

engine::Sequence Vehicle_collision::Delay_Finish() {
  co_await engine::waitSeconds(kFinishSeconds);
  // The manager is looked up again after the wait, since a pointer taken before it could have gone
  // stale in those six seconds.
  if (Game_Manager* gm = flow()) {
    GameplayCalls::SetActive(gm->BeforeComplete_Panel, false);
    GameplayCalls::SetActive(gm->FinishParticles, false);
    gm->Complete_Fun();
  }
}

void Vehicle_collision::AttachTrailer(engine::Collider& trigger) {
  Game_Manager* gm = flow();
  engine::Transform& point = trigger.transform();
  // Coupling is an index, so a count equal to it is already one child short. Returning before
  // anything changes leaves the truck driving as before.
  if (point.childCount() <= Point::Coupling) {
    engine::Log::error("Vehicle_collision: trailer point '" + point.gameObject().name() +
                       "' lacks its pose, marker and coupling children");
    return;
  }
  GameplayCalls::SetActive(AwrwAfterJoinLvl4, true);
  if (gm) GameplayCalls::SetActive(gm->Drive_convas, false);
  // With its box off, this point cannot start a second coupling when the truck is handed back.
  if (auto* box = trigger.gameObject().getComponent<engine::BoxCollider>()) box->setEnabled(false);
  GameplayCalls::SetActive(point.getChild(Point::Marker), false);
  PositionAfterAnimation = point.getChild(Point::Pose);
  AnimatedTrucks = point.getChild(Point::Coupling)->gameObject();
  SetDrivingCamera(false);

  engine::Transform& coupling = AnimatedTrucks->transform();
  GameplayCalls::SetActive(coupling.getChild(Coupling::SharedPart), true);
  // Picks which truck copy under the coupling to show, from the level and the chosen vehicle;
  // without a manager it is child 0.
  const int copy = gm ? GameplayCalls::TruckForLevel(gm->Level_Number, gm->Vehicle_Number) : 0;
  GameplayCalls::SetActive(coupling.getChild(copy), true);
  if (auto* animator = AnimatedTrucks->getComponent<engine::Animator>()) animator->setEnabled(true);

  // Drag is raised to 10 for truck and trailer during the animation; DelayAttach drops it to 0.01
  // before the truck is active again.
  SetDrag(kHoldDrag);
  gameObject().setActive(false);
  // Fires on game time although this object is now inactive.
  invoke(&Vehicle_collision::DelayAttach, Coupling::HandBackSeconds);
}

void Vehicle_collision::DelayAttach() {
  // This method is public and may be called ahead of its timer; dropping the pending call keeps
  // the hand-over from running twice.
  cancelInvoke(&Vehicle_collision::DelayAttach);
  // The coupling's parent is the trailer point, so pose, marker and animated truck all go
  // together.
  if (AnimatedTrucks) GameplayCalls::SetActive(AnimatedTrucks->transform().parent(), false);
  SetDrivingCamera(true);
  if (engine::Transform* pose = PositionAfterAnimation.get()) {
    // Placed while still inactive, so the truck reappears already at the end pose of the
    // animation.
    transform().setPositionAndRotation(pose->position(), pose->rotation());
  }
  SetDrag(kCoupledDrag);
  gameObject().setActive(true);
  if (engine::GameObject* trailer = LevelTrailer()) trailer->setActive(true);
  if (Game_Manager* gm = flow()) {
    GameplayCalls::SetActive(gm->FadeImg, true);
    GameplayCalls::SetActive(gm->Drive_convas, true);
  }
}

void Vehicle_collision::CheckPoint(engine::Collider& trigger) {
  // Hidden first, so the same checkpoint is not counted again when the chain moves on.
  trigger.gameObject().setActive(false);
  if (Checkpoint_Manager* chain = Checkpoint_Manager::instPath.get()) chain->GotoNextCk();
  if (Game_Manager* gm = flow()) gm->CheckPointMangeFunction();
  if (SoundsManager* sounds = GameplayCalls::Sounds()) sounds->PlayCheckPointSound();
}

}  // namespace game
