// The raycast vehicle of bodies with wheels: Bullet's, with the grip worked
// out from the velocity before the springs push, and a step that does only
// what the game reads.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

#include <btBulletDynamicsCommon.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/physics/float_lanes_internal.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/world_sim_internal.h"

namespace engine::physics_detail {

namespace {

std::atomic<bool> stepThroughBullet{false};

// Up to this half turn sincosf(-x) is (-sin x, cos x) to the bit.
constexpr float kSymmetricTurns = 1.0e6f;

// Whether two vectors are the same to the bit (so are their products).
bool sameBits(const btVector3& a, const btVector3& b) { return std::memcmp(&a[0], &b[0], 3 * sizeof(btScalar)) == 0; }

#if defined(__SSE2__)
// Four floats at a time: each lane's products and sums are the scalar ones,
// in their order, so each comes out to the bit as Bullet's; the fourth lane
// carries nothing.
template <int k>
inline __m128 splat(__m128 v) {
  return _mm_shuffle_ps(v, v, _MM_SHUFFLE(k, k, k, k));
}
// A vector made of three lanes, its fourth float zero (as btVector3's own are made).
inline btVector3 vectorOf(__m128 v) {
  btVector3 r;
  _mm_storeu_ps(r.m_floats, v);
  r.m_floats[3] = btScalar(0.);
  return r;
}
inline __m128 cross(__m128 a, __m128 b) {
  const __m128 aYzx = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 0, 2, 1));
  const __m128 bZxy = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 1, 0, 2));
  const __m128 aZxy = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 1, 0, 2));
  const __m128 bYzx = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 0, 2, 1));
  return _mm_sub_ps(_mm_mul_ps(aYzx, bZxy), _mm_mul_ps(aZxy, bYzx));
}
inline btScalar dot(__m128 a, __m128 b) {
  const __m128 m = _mm_mul_ps(a, b);
  return (_mm_cvtss_f32(m) + _mm_cvtss_f32(splat<1>(m))) + _mm_cvtss_f32(_mm_movehl_ps(m, m));
}
// m0 * v.x + m1 * v.y + m2 * v.z, lane by lane: a matrix times v when the m
// are its columns, v times it when they are its rows.
inline __m128 combine(const __m128 (&m)[3], __m128 v) {
  return _mm_add_ps(_mm_add_ps(_mm_mul_ps(m[0], splat<0>(v)), _mm_mul_ps(m[1], splat<1>(v))),
                    _mm_mul_ps(m[2], splat<2>(v)));
}
#endif

// The chassis while its wheels push it: its pose and inertia stay as they
// are through the vehicle's step, only its velocity changes, so they are read
// once and the velocity is kept here until the step is done.
struct Chassis {
  explicit Chassis(const btRigidBody& b)
      : basis(b.getCenterOfMassTransform().getBasis()),
        origin(b.getCenterOfMassPosition()),
        invInertia(b.getInvInertiaTensorWorld()),
        invInertiaLocal(b.getInvInertiaDiagLocal()),
        linearFactor(b.getLinearFactor()),
        angularFactor(b.getAngularFactor()),
        invMass(b.getInvMass()),
        linear(b.getLinearVelocity()),
        angular(b.getAngularVelocity()) {
#if defined(__SSE2__)
    for (int k = 0; k < 3; ++k) {
      inertiaColumns[k] = _mm_setr_ps(invInertia[0][k], invInertia[1][k], invInertia[2][k], 0.0f);
      inertiaRows[k] = lanes(invInertia[k]);
      basisRows[k] = lanes(basis[k]);
    }
#endif
  }

#if defined(__SSE2__)
  // btRigidBody::applyImpulse, at `at` from the centre of mass.
  [[gnu::always_inline]] void push(const btVector3& impulse, const btVector3& at) {
    if (invMass == btScalar(0.)) return;
    const __m128 scaled = _mm_mul_ps(lanes(impulse), lanes(linearFactor));
    storeXyz(linear, _mm_add_ps(lanes(linear), _mm_mul_ps(scaled, _mm_set1_ps(invMass))));
    const __m128 turn = combine(inertiaColumns, cross(lanes(at), scaled));
    storeXyz(angular, _mm_add_ps(lanes(angular), _mm_mul_ps(turn, lanes(angularFactor))));
  }
  btVector3 velocityAt(const btVector3& at) const {
    return vectorOf(_mm_add_ps(lanes(linear), cross(lanes(angular), lanes(at))));
  }
  // btRigidBody::computeImpulseDenominator, `at` from the centre of mass.
  btScalar denominator(const btVector3& at, const btVector3& normal) const {
    const __m128 arm = lanes(at);
    const __m128 c0 = cross(arm, lanes(normal));
    return invMass + dot(lanes(normal), cross(combine(inertiaRows, c0), arm));
  }
  // btJacobianEntry's diagonal against the still ground: along `normal` at `at`.
  btScalar jacobianDiagonal(const btVector3& at, const btVector3& normal) const {
    const __m128 aJ = combine(basisRows, cross(lanes(at), lanes(normal)));
    const __m128 minvJt = _mm_mul_ps(lanes(invInertiaLocal), aJ);
    return invMass + dot(minvJt, aJ);
  }
#else
  // btRigidBody::applyImpulse, at `at` from the centre of mass.
  void push(const btVector3& impulse, const btVector3& at) {
    if (invMass == btScalar(0.)) return;
    linear += impulse * linearFactor * invMass;
    angular += invInertia * at.cross(impulse * linearFactor) * angularFactor;
  }
  btVector3 velocityAt(const btVector3& at) const { return linear + angular.cross(at); }
  // btRigidBody::computeImpulseDenominator, `at` from the centre of mass.
  btScalar denominator(const btVector3& at, const btVector3& normal) const {
    const btVector3 c0 = at.cross(normal);
    const btVector3 vec = (c0 * invInertia).cross(at);
    return invMass + normal.dot(vec);
  }
  // btJacobianEntry's diagonal against the still ground: along `normal` at `at`.
  btScalar jacobianDiagonal(const btVector3& at, const btVector3& normal) const {
    // The chassis' basis transposed, times the arm: each row is a column's dot.
    const btVector3 aJ = at.cross(normal) * basis;
    const btVector3 minvJt = invInertiaLocal * aJ;
    return invMass + minvJt.dot(aJ);
  }
#endif
  btVector3 column(int k) const { return btVector3(basis[0][k], basis[1][k], basis[2][k]); }

  btMatrix3x3 basis;
  btVector3 origin;
  btMatrix3x3 invInertia;
  btVector3 invInertiaLocal, linearFactor, angularFactor;
  btScalar invMass;
  btVector3 linear, angular;
#if defined(__SSE2__)
  __m128 inertiaColumns[3], inertiaRows[3], basisRows[3];
#endif
};

// What a wheel's step carries from one of its passes to the next.
struct WheelStep {
  btVector3 axle, forward;
  btVector3 contact;  // the contact point from the centre of mass
  btScalar forwardImpulse, sideImpulse;
};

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
// inertia, no velocity) or for an unsteered wheel's steering. What is the
// same for every wheel (the chassis' pose, inertia and up and forward, the
// wheels' shared direction and axle) is worked out once.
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
    // A ground that moves or has mass (never Bullet's fixed body as it
    // comes) takes Bullet's whole step, which has its terms.
    if (stepThroughBullet.load(std::memory_order_relaxed) || !groundStill()) {
      btRaycastVehicle::updateVehicle(step);
      return;
    }
    const int count = getNumWheels();
    const auto n = static_cast<std::size_t>(count);
    if (wheels_.size() != n) wheels_.resize(n);
    if (turns_.size() != n) turns_.resize(n);
    Chassis c(b);
    placeWheels(c);
    for (int i = 0; i < count; ++i) rayCast(m_wheelInfo[i], wheels_[static_cast<std::size_t>(i)], c);
    // Bullet's updateSuspension, each wheel's impulse pushed as its force is known.
    const btScalar chassisMass = btScalar(1.) / c.invMass;
    for (int i = 0; i < count; ++i) {
      btWheelInfo& wheel = m_wheelInfo[i];
      wheel.m_wheelsSuspensionForce = btScalar(0.0);
      if (wheel.m_raycastInfo.m_isInContact) {
        const btScalar lengthDiff = wheel.m_suspensionRestLength1 - wheel.m_raycastInfo.m_suspensionLength;
        btScalar force = wheel.m_suspensionStiffness * lengthDiff * wheel.m_clippedInvContactDotSuspension;
        const btScalar relVel = wheel.m_suspensionRelativeVelocity;
        const btScalar damping =
            relVel < btScalar(0.0) ? wheel.m_wheelsDampingCompression : wheel.m_wheelsDampingRelaxation;
        force -= damping * relVel;
        wheel.m_wheelsSuspensionForce = force * chassisMass;
        if (wheel.m_wheelsSuspensionForce < btScalar(0.)) wheel.m_wheelsSuspensionForce = btScalar(0.);
      }
      btScalar suspensionForce = wheel.m_wheelsSuspensionForce;
      if (suspensionForce > wheel.m_maxSuspensionForce) suspensionForce = wheel.m_maxSuspensionForce;
      const btVector3 impulse = wheel.m_raycastInfo.m_contactNormalWS * suspensionForce * step;
      c.push(impulse, wheels_[static_cast<std::size_t>(i)].contact);
    }
    // The grip as the chassis left the last step, the springs' push put back after.
    const btVector3 springsLinear = c.linear - linear_;
    const btVector3 springsAngular = c.angular - angular_;
    c.linear = linear_;
    c.angular = angular_;
    grip(step, c);
    c.linear = c.linear + springsLinear;
    c.angular = c.angular + springsAngular;
    const btVector3 fwdW = c.column(2);
    for (int i = 0; i < count; ++i) {
      btWheelInfo& wheel = m_wheelInfo[i];
      if (wheel.m_raycastInfo.m_isInContact) {
        const btVector3 vel = c.velocityAt(wheel.m_raycastInfo.m_hardPointWS - c.origin);
        const btVector3& normal = wheel.m_raycastInfo.m_contactNormalWS;
        btVector3 fwd = fwdW;
        const btScalar proj = fwd.dot(normal);
        fwd -= normal * proj;
        const btScalar proj2 = fwd.dot(vel);
        wheel.m_deltaRotation = (proj2 * step) / (wheel.m_wheelsRadius);
        wheel.m_rotation += wheel.m_deltaRotation;
      } else {
        wheel.m_rotation += wheel.m_deltaRotation;
      }
      wheel.m_deltaRotation *= btScalar(0.99);  // a wheel in the air slows
    }
    b.setLinearVelocity(c.linear);
    b.setAngularVelocity(c.angular);
  }

  // Only reached through Bullet's own step.
  void updateFriction(btScalar step) override {
    btRigidBody& b = *getRigidBody();
    const btVector3 springsLinear = b.getLinearVelocity() - linear_;
    const btVector3 springsAngular = b.getAngularVelocity() - angular_;
    b.setLinearVelocity(linear_);
    b.setAngularVelocity(angular_);
    btRaycastVehicle::updateFriction(step);
    b.setLinearVelocity(b.getLinearVelocity() + springsLinear);
    b.setAngularVelocity(b.getAngularVelocity() + springsAngular);
  }

 private:
  // Each wheel's hard point, direction and axle on the chassis as it stands,
  // its axle as turned by its spin and steering, and where its ray ends;
  // the rays' neighbourhood told where they all lie.
  void placeWheels(const Chassis& c) {
    const int count = getNumWheels();
    const btTransform& chassis = getRigidBody()->getCenterOfMassTransform();
    btVector3 lo, hi;
    for (int i = 0; i < count; ++i) {
      btWheelInfo& wheel = m_wheelInfo[i];
      btWheelInfo::RaycastInfo& info = wheel.m_raycastInfo;
      info.m_isInContact = false;
      info.m_hardPointWS = chassis(wheel.m_chassisConnectionPointCS);
      const btWheelInfo* same = i > 0 ? &m_wheelInfo[i - 1] : nullptr;
      if (same && sameBits(same->m_wheelDirectionCS, wheel.m_wheelDirectionCS)) {
        info.m_wheelDirectionWS = same->m_raycastInfo.m_wheelDirectionWS;
      } else {
        info.m_wheelDirectionWS = c.basis * wheel.m_wheelDirectionCS;
      }
      if (same && sameBits(same->m_wheelAxleCS, wheel.m_wheelAxleCS)) {
        info.m_wheelAxleWS = same->m_raycastInfo.m_wheelAxleWS;
      } else {
        info.m_wheelAxleWS = c.basis * wheel.m_wheelAxleCS;
        axleLength_ = info.m_wheelAxleWS.length();
      }
      wheels_[static_cast<std::size_t>(i)].axle = steeredAxle(wheel, turns_[static_cast<std::size_t>(i)]);
      const btScalar raylen = wheel.m_suspensionRestLength1 + wheel.m_wheelsRadius;
      info.m_contactPointWS = info.m_hardPointWS + info.m_wheelDirectionWS * raylen;
      if (i == 0) lo = hi = info.m_hardPointWS;
      for (const btVector3* end : {&info.m_hardPointWS, &info.m_contactPointWS}) {
        lo.setMin(*end);
        hi.setMax(*end);
      }
    }
    if (near_ && count > 0) near_->expect(lo, hi);
  }

  // The first column of Bullet's wheel basis (steering * spin * [-axle, up,
  // forward]), negated: the only part of the wheel's transform the grip uses.
  btVector3 steeredAxle(const btWheelInfo& wheel, HalfTurn& kept) const {
    const btVector3& right = wheel.m_raycastInfo.m_wheelAxleWS;
    const btMatrix3x3 spin(backSpin(right, axleLength_, wheel.m_rotation, kept));
    // Unsteered, the steering is the identity, and its product with the
    // spin comes to the spin to the bit, but for the sign of a zero.
    const btMatrix3x3 turn =
        wheel.m_steering == btScalar(0)
            ? spin
            : btMatrix3x3(btQuaternion(-wheel.m_raycastInfo.m_wheelDirectionWS, wheel.m_steering)) * spin;
    return -(turn * -right);
  }

  // btQuaternion(axis, -angle), the axis `length` long: its half angle's
  // sine and cosine are those of the wheel's half turn, the sine negated
  // (sincosf is odd and even to the bit there; tests hold it to that).
  static btQuaternion backSpin(const btVector3& axis, btScalar length, btScalar angle, HalfTurn& kept) {
    const HalfTurn& turn = halfTurn(kept, angle);
    const btScalar half = angle * btScalar(0.5);
    if (!(std::abs(half) <= kSymmetricTurns)) return btQuaternion(axis, -angle);
    const btScalar s = -turn.sine / length;
    btQuaternion q;
    q.setValue(axis.x() * s, axis.y() * s, axis.z() * s, turn.cosine);
    return q;
  }

  void rayCast(btWheelInfo& wheel, WheelStep& at, const Chassis& c) {
    btWheelInfo::RaycastInfo& info = wheel.m_raycastInfo;
    const btScalar raylen = wheel.m_suspensionRestLength1 + wheel.m_wheelsRadius;
    const btVector3& source = info.m_hardPointWS;
    const btVector3& target = info.m_contactPointWS;  // the ray's end, as placed
    btVehicleRaycaster::btVehicleRaycasterResult result;
    void* object = raycaster_->castRay(source, target, result);
    info.m_groundObject = nullptr;
    if (!object) {
      info.m_suspensionLength = wheel.m_suspensionRestLength1;
      wheel.m_suspensionRelativeVelocity = btScalar(0.0);
      info.m_contactNormalWS = -info.m_wheelDirectionWS;
      wheel.m_clippedInvContactDotSuspension = btScalar(1.0);
      at.contact = info.m_contactPointWS - c.origin;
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
    at.contact = info.m_contactPointWS - c.origin;
    const btScalar denominator = info.m_contactNormalWS.dot(info.m_wheelDirectionWS);
    if (denominator >= btScalar(-0.1)) {
      wheel.m_suspensionRelativeVelocity = btScalar(0.0);
      wheel.m_clippedInvContactDotSuspension = btScalar(1.0) / btScalar(0.1);
    } else {
      const btScalar projVel = info.m_contactNormalWS.dot(c.velocityAt(at.contact));
      const btScalar inv = btScalar(-1.) / denominator;
      wheel.m_suspensionRelativeVelocity = projVel * inv;
      wheel.m_clippedInvContactDotSuspension = inv;
    }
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

  // Bullet's resolveSingleBilateral between the chassis and the still ground:
  // the impulse along `normal` at `at` that damps the chassis' velocity there.
  static btScalar sideStop(const Chassis& c, const btVector3& at, const btVector3& normal) {
    if (normal.length2() > btScalar(1.1)) return btScalar(0.);
    const btVector3 vel = c.velocityAt(at);
    const btScalar jacDiagAB = c.jacobianDiagonal(at, normal);
    const btScalar jacDiagABInv = btScalar(1.) / jacDiagAB;
    const btScalar relVel = normal.dot(vel);
    const btScalar contactDamping = btScalar(0.2);
    return -contactDamping * relVel * jacDiagABInv;
  }

  // Bullet's updateFriction against the still ground, with the axles worked
  // out before the rays.
  void grip(btScalar step, Chassis& c) {
    const int count = getNumWheels();
    int grounded = 0;
    for (int i = 0; i < count; ++i) {
      WheelStep& at = wheels_[static_cast<std::size_t>(i)];
      at.sideImpulse = btScalar(0.);
      at.forwardImpulse = btScalar(0.);
      const btWheelInfo& wheel = m_wheelInfo[i];
      if (!wheel.m_raycastInfo.m_groundObject) continue;
      ++grounded;
      const btVector3& normal = wheel.m_raycastInfo.m_contactNormalWS;
      btVector3& axle = at.axle;
      const btScalar proj = axle.dot(normal);
      axle -= normal * proj;
      axle = axle.normalize();
      at.forward = normal.cross(axle);
      at.forward.normalize();
      at.sideImpulse = sideStop(c, at.contact, axle);
    }
    const btScalar sideFactor = btScalar(1.);
    const btScalar fwdFactor = 0.5;
    bool sliding = false;
    for (int i = 0; i < count; ++i) {
      btWheelInfo& wheel = m_wheelInfo[i];
      WheelStep& at = wheels_[static_cast<std::size_t>(i)];
      wheel.m_skidInfo = btScalar(1.);
      if (!wheel.m_raycastInfo.m_groundObject) continue;
      btScalar rollingFriction;
      if (wheel.m_engineForce != 0.f) {
        rollingFriction = wheel.m_engineForce * step;
      } else {
        // Bullet's rolling friction: the impulse along the wheel's forward
        // that stops the chassis there, shared among the grounded wheels,
        // within the brake's.
        const btScalar most = wheel.m_brake ? wheel.m_brake : btScalar(0.f);
        const btScalar jacDiagABInv = btScalar(1.f) / c.denominator(at.contact, at.forward);
        const btScalar vrel = at.forward.dot(c.velocityAt(at.contact));
        rollingFriction = -vrel * jacDiagABInv / btScalar(grounded);
        btSetMin(rollingFriction, most);
        btSetMax(rollingFriction, -most);
      }
      const btScalar maximp = wheel.m_wheelsSuspensionForce * step * wheel.m_frictionSlip;
      const btScalar maximpSide = maximp;
      const btScalar maximpSquared = maximp * maximpSide;
      at.forwardImpulse = rollingFriction;
      const btScalar x = at.forwardImpulse * fwdFactor;
      const btScalar y = at.sideImpulse * sideFactor;
      const btScalar impulseSquared = (x * x + y * y);
      if (impulseSquared > maximpSquared) {
        sliding = true;
        const btScalar factor = maximp / btSqrt(impulseSquared);
        wheel.m_skidInfo *= factor;
      }
    }
    if (sliding) {
      for (int i = 0; i < count; ++i) {
        WheelStep& at = wheels_[static_cast<std::size_t>(i)];
        if (at.sideImpulse != btScalar(0.) && m_wheelInfo[i].m_skidInfo < btScalar(1.)) {
          at.forwardImpulse *= m_wheelInfo[i].m_skidInfo;
          at.sideImpulse *= m_wheelInfo[i].m_skidInfo;
        }
      }
    }
    // The side push acts at the height the roll influence sets, along the chassis' own up.
    const btVector3 up = c.column(1);
    for (int i = 0; i < count; ++i) {
      const WheelStep& at = wheels_[static_cast<std::size_t>(i)];
      if (at.forwardImpulse != btScalar(0.)) c.push(at.forward * at.forwardImpulse, at.contact);
      if (at.sideImpulse != btScalar(0.)) {
        const btVector3 sideImp = at.axle * at.sideImpulse;
        btVector3 relpos = at.contact;
        relpos -= up * (up.dot(relpos) * (1.f - m_wheelInfo[i].m_rollInfluence));
        c.push(sideImp, relpos);
      }
    }
  }

  std::vector<HalfTurn>& turns_;
  btVehicleRaycaster* raycaster_;
  RayNeighbourhood* near_;  // the raycaster's, told where each step's rays lie
  btRigidBody* ground_;
  btVector3 linear_{0, 0, 0};
  btVector3 angular_{0, 0, 0};
  btScalar axleLength_ = 1;  // of the wheel axles' shared world direction, as the step placed it
  std::vector<WheelStep> wheels_;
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
