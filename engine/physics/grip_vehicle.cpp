// The raycast vehicle of bodies with wheels: Bullet's, with the grip worked
// out from the velocity before the springs push, and a step that does only
// what the game reads.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

#include <BulletDynamics/ConstraintSolver/btContactConstraint.h>
#include <btBulletDynamicsCommon.h>

#include "engine/physics/physics_internal.h"
#include "engine/physics/world_sim_internal.h"

namespace engine::physics_detail {

namespace {

std::atomic<bool> stepThroughBullet{false};

// Up to this half turn sincosf(-x) is (-sin x, cos x) to the bit.
constexpr float kSymmetricTurns = 1.0e6f;

// Bullet's raycast vehicle pushes each wheel's suspension into the chassis
// and then works out the tyres' grip from the chassis' velocity, so the grip
// meets the spin that this step's suspension impulses alone give the body,
// before gravity and the joints balance them in the solver. Where the load on
// the springs is lopsided (a trailer's weight on the fifth wheel, behind the
// rear axles) that spin is the same every step, and locked wheels turn it
// into a steady push along the ground. The grip here works from the
// velocity the body had before the springs pushed, as it left the last step.
//
// The step is Bullet's own, sum for sum and in its order, so every number
// comes out to the bit as Bullet's would; it leaves out what nothing reads:
// each wheel's whole world transform (only the axle matters to the grip, and
// readWheels places the tyres itself), the wheel's hard point worked out
// twice, the speed in km/h, the fixed ground body set up again per wheel,
// and the sums in which only zeros stand for the fixed ground (no mass, no
// inertia, no velocity) or for an unsteered wheel's steering.
class SettledGripVehicle final : public btRaycastVehicle {
 public:
  SettledGripVehicle(const btVehicleTuning& tuning, btRigidBody* chassis, btVehicleRaycaster* raycaster,
                     std::vector<HalfTurn>& turns)
      : btRaycastVehicle(tuning, chassis, raycaster),
        turns_(turns),
        raycaster_(raycaster),
        near_(neighbourhoodOf(*raycaster)),
        ground_(&getFixedBody()) {}

  void updateVehicle(btScalar step) override {
    btRigidBody& b = *getRigidBody();
    linear_ = b.getLinearVelocity();
    angular_ = b.getAngularVelocity();
    if (stepThroughBullet.load(std::memory_order_relaxed)) {
      btRaycastVehicle::updateVehicle(step);
      return;
    }
    const int count = getNumWheels();
    axles_.resize(static_cast<std::size_t>(count));
    forward_.resize(static_cast<std::size_t>(count));
    forwardImpulse_.resize(static_cast<std::size_t>(count));
    sideImpulse_.resize(static_cast<std::size_t>(count));
    turns_.resize(static_cast<std::size_t>(count));
    const btTransform& chassis = b.getCenterOfMassTransform();
    for (int i = 0; i < count; ++i) {
      btWheelInfo& wheel = m_wheelInfo[i];
      placeWheel(wheel, chassis);
      axles_[static_cast<std::size_t>(i)] = steeredAxle(wheel, turns_[static_cast<std::size_t>(i)]);
    }
    if (near_ && count > 0) {
      btVector3 lo = m_wheelInfo[0].m_raycastInfo.m_hardPointWS, hi = lo;
      for (int i = 0; i < count; ++i) {
        const btWheelInfo& wheel = m_wheelInfo[i];
        for (const btVector3& end : {wheel.m_raycastInfo.m_hardPointWS, rayEnd(wheel)}) {
          for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], end[k]);
            hi[k] = std::max(hi[k], end[k]);
          }
        }
      }
      near_->expect(lo, hi);
    }
    for (int i = 0; i < count; ++i) rayCast(m_wheelInfo[i], b);
    updateSuspension(step);
    for (int i = 0; i < count; ++i) {
      const btWheelInfo& wheel = m_wheelInfo[i];
      btScalar suspensionForce = wheel.m_wheelsSuspensionForce;
      if (suspensionForce > wheel.m_maxSuspensionForce) suspensionForce = wheel.m_maxSuspensionForce;
      const btVector3 impulse = wheel.m_raycastInfo.m_contactNormalWS * suspensionForce * step;
      const btVector3 relpos = wheel.m_raycastInfo.m_contactPointWS - b.getCenterOfMassPosition();
      b.applyImpulse(impulse, relpos);
    }
    settled([&] { grip(step); });
    for (int i = 0; i < count; ++i) {
      btWheelInfo& wheel = m_wheelInfo[i];
      const btVector3 relpos = wheel.m_raycastInfo.m_hardPointWS - b.getCenterOfMassPosition();
      const btVector3 vel = b.getVelocityInLocalPoint(relpos);
      if (wheel.m_raycastInfo.m_isInContact) {
        const btMatrix3x3& basis = b.getCenterOfMassTransform().getBasis();
        btVector3 fwd(basis[0][2], basis[1][2], basis[2][2]);
        const btScalar proj = fwd.dot(wheel.m_raycastInfo.m_contactNormalWS);
        fwd -= wheel.m_raycastInfo.m_contactNormalWS * proj;
        const btScalar proj2 = fwd.dot(vel);
        wheel.m_deltaRotation = (proj2 * step) / (wheel.m_wheelsRadius);
        wheel.m_rotation += wheel.m_deltaRotation;
      } else {
        wheel.m_rotation += wheel.m_deltaRotation;
      }
      wheel.m_deltaRotation *= btScalar(0.99);  // a wheel in the air slows
    }
  }

  // Only reached through Bullet's own step.
  void updateFriction(btScalar step) override {
    settled([&] { btRaycastVehicle::updateFriction(step); });
  }

 private:
  // The grip as the chassis left the last step, the springs' push put back after.
  template <typename Grip>
  void settled(Grip grip) {
    btRigidBody& b = *getRigidBody();
    const btVector3 springsLinear = b.getLinearVelocity() - linear_;
    const btVector3 springsAngular = b.getAngularVelocity() - angular_;
    b.setLinearVelocity(linear_);
    b.setAngularVelocity(angular_);
    grip();
    b.setLinearVelocity(b.getLinearVelocity() + springsLinear);
    b.setAngularVelocity(b.getAngularVelocity() + springsAngular);
  }

  static void placeWheel(btWheelInfo& wheel, const btTransform& chassis) {
    wheel.m_raycastInfo.m_isInContact = false;
    wheel.m_raycastInfo.m_hardPointWS = chassis(wheel.m_chassisConnectionPointCS);
    wheel.m_raycastInfo.m_wheelDirectionWS = chassis.getBasis() * wheel.m_wheelDirectionCS;
    wheel.m_raycastInfo.m_wheelAxleWS = chassis.getBasis() * wheel.m_wheelAxleCS;
  }

  // The first column of Bullet's wheel basis (steering * spin * [-axle, up,
  // forward]), negated: the only part of the wheel's transform the grip uses.
  static btVector3 steeredAxle(const btWheelInfo& wheel, HalfTurn& kept) {
    const btVector3& right = wheel.m_raycastInfo.m_wheelAxleWS;
    const btMatrix3x3 spin(backSpin(right, wheel.m_rotation, kept));
    // Unsteered, the steering is the identity, and its product with the
    // spin comes to the spin to the bit, but for the sign of a zero.
    const btMatrix3x3 turn =
        wheel.m_steering == btScalar(0)
            ? spin
            : btMatrix3x3(btQuaternion(-wheel.m_raycastInfo.m_wheelDirectionWS, wheel.m_steering)) * spin;
    const btVector3 column(-right[0], -right[1], -right[2]);
    btVector3 first;
    for (int r = 0; r < 3; ++r) first[r] = column[0] * turn[r][0] + column[1] * turn[r][1] + column[2] * turn[r][2];
    return -first;
  }

  // Where the wheel's ray ends: the rest length and the radius below its hard point.
  static btVector3 rayEnd(const btWheelInfo& wheel) {
    const btScalar raylen = wheel.m_suspensionRestLength1 + wheel.m_wheelsRadius;
    const btVector3 rayvector = wheel.m_raycastInfo.m_wheelDirectionWS * raylen;
    return wheel.m_raycastInfo.m_hardPointWS + rayvector;
  }

  // btQuaternion(axis, -angle): its half angle's sine and cosine are those
  // of the wheel's half turn, the sine negated (sincosf is odd and even to
  // the bit there; tests hold it to that).
  static btQuaternion backSpin(const btVector3& axis, btScalar angle, HalfTurn& kept) {
    const HalfTurn& turn = halfTurn(kept, angle);
    const btScalar half = angle * btScalar(0.5);
    if (!(std::abs(half) <= kSymmetricTurns)) return btQuaternion(axis, -angle);
    const btScalar d = axis.length();
    const btScalar s = -turn.sine / d;
    btQuaternion q;
    q.setValue(axis.x() * s, axis.y() * s, axis.z() * s, turn.cosine);
    return q;
  }

  void rayCast(btWheelInfo& wheel, btRigidBody& b) {
    btWheelInfo::RaycastInfo& info = wheel.m_raycastInfo;
    const btScalar raylen = wheel.m_suspensionRestLength1 + wheel.m_wheelsRadius;
    const btVector3& source = info.m_hardPointWS;
    info.m_contactPointWS = rayEnd(wheel);
    const btVector3& target = info.m_contactPointWS;
    btVehicleRaycaster::btVehicleRaycasterResult result;
    void* object = raycaster_->castRay(source, target, result);
    info.m_groundObject = nullptr;
    if (!object) {
      info.m_suspensionLength = wheel.m_suspensionRestLength1;
      wheel.m_suspensionRelativeVelocity = btScalar(0.0);
      info.m_contactNormalWS = -info.m_wheelDirectionWS;
      wheel.m_clippedInvContactDotSuspension = btScalar(1.0);
      return;
    }
    const btScalar param = result.m_distFraction;
    info.m_contactNormalWS = result.m_hitNormalInWorld;
    info.m_isInContact = true;
    info.m_groundObject = ground_;  // Bullet's vehicle grips the fixed body, whatever it stands on
    const btScalar hitDistance = param * raylen;
    info.m_suspensionLength = hitDistance - wheel.m_wheelsRadius;
    const btScalar minLength = wheel.m_suspensionRestLength1 - wheel.m_maxSuspensionTravelCm * btScalar(0.01);
    const btScalar maxLength = wheel.m_suspensionRestLength1 + wheel.m_maxSuspensionTravelCm * btScalar(0.01);
    if (info.m_suspensionLength < minLength) info.m_suspensionLength = minLength;
    if (info.m_suspensionLength > maxLength) info.m_suspensionLength = maxLength;
    info.m_contactPointWS = result.m_hitPointInWorld;
    const btScalar denominator = info.m_contactNormalWS.dot(info.m_wheelDirectionWS);
    const btVector3 relpos = info.m_contactPointWS - b.getCenterOfMassPosition();
    const btVector3 velocity = b.getVelocityInLocalPoint(relpos);
    const btScalar projVel = info.m_contactNormalWS.dot(velocity);
    if (denominator >= btScalar(-0.1)) {
      wheel.m_suspensionRelativeVelocity = btScalar(0.0);
      wheel.m_clippedInvContactDotSuspension = btScalar(1.0) / btScalar(0.1);
    } else {
      const btScalar inv = btScalar(-1.) / denominator;
      wheel.m_suspensionRelativeVelocity = projVel * inv;
      wheel.m_clippedInvContactDotSuspension = inv;
    }
  }

  // Bullet's rolling friction: the impulse along `dir` at `at` that stops
  // the chassis there, shared among the grounded wheels, within `most`.
  btScalar rolling(const btVector3& at, const btVector3& dir, btScalar most, int grounded, bool still) const {
    const btRigidBody& b = *getRigidBody();
    btScalar vrel, jacDiagABInv;
    if (still) {
      // The ground's share of the denominator and of the velocity is zero.
      jacDiagABInv = btScalar(1.f) / b.computeImpulseDenominator(at, dir);
      vrel = dir.dot(b.getVelocityInLocalPoint(at - b.getCenterOfMassPosition()));
    } else {
      const btScalar denom0 = b.computeImpulseDenominator(at, dir);
      const btScalar denom1 = ground_->computeImpulseDenominator(at, dir);
      jacDiagABInv = btScalar(1.f) / (denom0 + denom1);
      const btVector3 vel1 = b.getVelocityInLocalPoint(at - b.getCenterOfMassPosition());
      const btVector3 vel2 = ground_->getVelocityInLocalPoint(at - ground_->getCenterOfMassPosition());
      const btVector3 vel = vel1 - vel2;
      vrel = dir.dot(vel);
    }
    btScalar j1 = -vrel * jacDiagABInv / btScalar(grounded);
    btSetMin(j1, most);
    btSetMax(j1, -most);
    return j1;
  }

  // Whether the ground body all wheels grip (Bullet's fixed body) is as it
  // always is: no mass, no inertia, no velocity. Its terms in the sums
  // below are then zeros that change nothing, and are left out.
  bool groundStill() const {
    const btMatrix3x3& inertia = ground_->getInvInertiaTensorWorld();
    const btVector3 zero(0, 0, 0);
    return ground_->getInvMass() == btScalar(0) && ground_->getInvInertiaDiagLocal() == zero &&
           inertia[0] == zero && inertia[1] == zero && inertia[2] == zero &&
           ground_->getLinearVelocity() == zero && ground_->getAngularVelocity() == zero;
  }

  // Bullet's resolveSingleBilateral between the chassis and a still ground:
  // the impulse along `normal` at `at` that damps the chassis' velocity there.
  btScalar sideStop(const btVector3& at, const btVector3& normal) const {
    const btRigidBody& b = *getRigidBody();
    if (normal.length2() > btScalar(1.1)) return btScalar(0.);
    const btVector3 relpos = at - b.getCenterOfMassPosition();
    const btVector3 vel = b.getVelocityInLocalPoint(relpos);
    const btVector3 aJ = b.getCenterOfMassTransform().getBasis().transpose() * relpos.cross(normal);
    const btVector3 minvJt = b.getInvInertiaDiagLocal() * aJ;
    const btScalar jacDiagAB = b.getInvMass() + minvJt.dot(aJ);
    const btScalar jacDiagABInv = btScalar(1.) / jacDiagAB;
    const btScalar relVel = normal.dot(vel);
    const btScalar contactDamping = btScalar(0.2);
    return -contactDamping * relVel * jacDiagABInv;
  }

  // Bullet's updateFriction, with the axles worked out before the rays.
  void grip(btScalar step) {
    btRigidBody& b = *getRigidBody();
    const int count = getNumWheels();
    const bool still = groundStill();
    int grounded = 0;
    for (int i = 0; i < count; ++i) {
      if (m_wheelInfo[i].m_raycastInfo.m_groundObject) ++grounded;
      sideImpulse_[static_cast<std::size_t>(i)] = btScalar(0.);
      forwardImpulse_[static_cast<std::size_t>(i)] = btScalar(0.);
    }
    for (int i = 0; i < count; ++i) {
      btWheelInfo& wheel = m_wheelInfo[i];
      if (!wheel.m_raycastInfo.m_groundObject) continue;
      const auto k = static_cast<std::size_t>(i);
      const btVector3& normal = wheel.m_raycastInfo.m_contactNormalWS;
      btVector3& axle = axles_[k];
      const btScalar proj = axle.dot(normal);
      axle -= normal * proj;
      axle = axle.normalize();
      forward_[k] = normal.cross(axle);
      forward_[k].normalize();
      if (still) {
        sideImpulse_[k] = sideStop(wheel.m_raycastInfo.m_contactPointWS, axle);
      } else {
        resolveSingleBilateral(b, wheel.m_raycastInfo.m_contactPointWS, *ground_, wheel.m_raycastInfo.m_contactPointWS,
                               btScalar(0.), axle, sideImpulse_[k], step);
      }
    }
    const btScalar sideFactor = btScalar(1.);
    const btScalar fwdFactor = 0.5;
    bool sliding = false;
    for (int i = 0; i < count; ++i) {
      btWheelInfo& wheel = m_wheelInfo[i];
      const auto k = static_cast<std::size_t>(i);
      const bool onGround = wheel.m_raycastInfo.m_groundObject != nullptr;
      btScalar rollingFriction = 0.f;
      if (onGround) {
        if (wheel.m_engineForce != 0.f) {
          rollingFriction = wheel.m_engineForce * step;
        } else {
          const btScalar maxImpulse = wheel.m_brake ? wheel.m_brake : btScalar(0.f);
          rollingFriction = rolling(wheel.m_raycastInfo.m_contactPointWS, forward_[k], maxImpulse, grounded, still);
        }
      }
      forwardImpulse_[k] = btScalar(0.);
      wheel.m_skidInfo = btScalar(1.);
      if (onGround) {
        const btScalar maximp = wheel.m_wheelsSuspensionForce * step * wheel.m_frictionSlip;
        const btScalar maximpSide = maximp;
        const btScalar maximpSquared = maximp * maximpSide;
        forwardImpulse_[k] = rollingFriction;
        const btScalar x = forwardImpulse_[k] * fwdFactor;
        const btScalar y = sideImpulse_[k] * sideFactor;
        const btScalar impulseSquared = (x * x + y * y);
        if (impulseSquared > maximpSquared) {
          sliding = true;
          const btScalar factor = maximp / btSqrt(impulseSquared);
          wheel.m_skidInfo *= factor;
        }
      }
    }
    if (sliding) {
      for (int i = 0; i < count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (sideImpulse_[k] != btScalar(0.) && m_wheelInfo[i].m_skidInfo < btScalar(1.)) {
          forwardImpulse_[k] *= m_wheelInfo[i].m_skidInfo;
          sideImpulse_[k] *= m_wheelInfo[i].m_skidInfo;
        }
      }
    }
    for (int i = 0; i < count; ++i) {
      const btWheelInfo& wheel = m_wheelInfo[i];
      const auto k = static_cast<std::size_t>(i);
      btVector3 relpos = wheel.m_raycastInfo.m_contactPointWS - b.getCenterOfMassPosition();
      if (forwardImpulse_[k] != btScalar(0.)) b.applyImpulse(forward_[k] * forwardImpulse_[k], relpos);
      if (sideImpulse_[k] != btScalar(0.)) {
        const btVector3 relpos2 = wheel.m_raycastInfo.m_contactPointWS - ground_->getCenterOfMassPosition();
        const btVector3 sideImp = axles_[k] * sideImpulse_[k];
        // The side push acts at the height the roll influence sets, along the chassis' own up.
        const btVector3 up = b.getCenterOfMassTransform().getBasis().getColumn(1);
        relpos -= up * (up.dot(relpos) * (1.f - wheel.m_rollInfluence));
        b.applyImpulse(sideImp, relpos);
        ground_->applyImpulse(-sideImp, relpos2);
      }
    }
  }

  std::vector<HalfTurn>& turns_;
  btVehicleRaycaster* raycaster_;
  RayNeighbourhood* near_;  // the raycaster's, told where each step's rays lie
  btRigidBody* ground_;
  btVector3 linear_{0, 0, 0};
  btVector3 angular_{0, 0, 0};
  std::vector<btVector3> axles_, forward_;
  std::vector<btScalar> forwardImpulse_, sideImpulse_;
};

}  // namespace

void setVehicleStepsThroughBullet(bool on) { stepThroughBullet.store(on, std::memory_order_relaxed); }

const HalfTurn& halfTurn(HalfTurn& kept, float angle) {
  if (std::memcmp(&kept.angle, &angle, sizeof angle) != 0) {
    const float half = angle * 0.5f;
    // The sums glm::angleAxis makes, so both share one call to sincosf.
    kept.angle = angle;
    kept.sine = std::sin(half);
    kept.cosine = std::cos(half);
  }
  return kept;
}

std::unique_ptr<btRaycastVehicle> makeGripVehicle(btRigidBody& chassis, btVehicleRaycaster& raycaster,
                                                  std::vector<HalfTurn>& turns) {
  btRaycastVehicle::btVehicleTuning tuning;
  return std::make_unique<SettledGripVehicle>(tuning, &chassis, &raycaster, turns);
}

}  // namespace engine::physics_detail
