// Bullet's sequential impulse solver, its rows worked four lanes at a time.
//
// The Bullet we link is built without its SIMD paths, so every row of every
// solver iteration (the hitch's, the contacts' and their friction) runs its
// plain reference: four dot products and two impulses, one float at a time.
// These rows do the same sums in the same order, lane by lane, so each
// multiplication and each addition rounds exactly as there and the impulses
// and velocities come out to the bit. Only x, y and z are written back: the
// fourth float of each vector is left as Bullet leaves it. The solver's pools
// are not kept on 16-byte boundaries, so vectors are read unaligned.
#include "engine/physics/packed_row_solver_internal.h"

#include "engine/physics/float_lanes_internal.h"
#include "engine/physics/physics_internal.h"

#if defined(__SSE2__)

#include <atomic>
#include <cstring>

#include <emmintrin.h>

namespace engine::physics_detail {

namespace {

std::atomic<bool> rowsThroughBullet{false};


// Four dot products of the vectors whose lane-by-lane products are given,
// each summed x + y, then + z, as btVector3::dot sums them.
inline __m128 dots(__m128 a, __m128 b, __m128 c, __m128 d) {
  _MM_TRANSPOSE4_PS(a, b, c, d);
  return _mm_add_ps(_mm_add_ps(a, b), c);
}

// What the row asks of the two bodies' velocities so far, as Bullet's
// reference works it out: deltaImpulse less each body's share of
// (normal . delta linear + cross . delta angular) times the row's inverse
// mass, each dot product summed x, y, then z. The deltas are a's and b's
// linear and angular velocity changes.
inline btScalar rowImpulse(__m128 linearA, __m128 angularA, __m128 linearB, __m128 angularB,
                           const btSolverConstraint& c) {
  // a's linear, b's linear, a's angular and b's angular dot product.
  const __m128 four = dots(_mm_mul_ps(lanes(c.m_contactNormal1), linearA), _mm_mul_ps(lanes(c.m_contactNormal2), linearB),
                           _mm_mul_ps(lanes(c.m_relpos1CrossNormal), angularA),
                           _mm_mul_ps(lanes(c.m_relpos2CrossNormal), angularB));
  // Lanes 0 and 1: each body's linear dot plus its angular dot.
  const __m128 shares = _mm_add_ps(four, _mm_movehl_ps(four, four));
  const btScalar deltaVel1Dotn = _mm_cvtss_f32(shares);
  const btScalar deltaVel2Dotn = _mm_cvtss_f32(_mm_shuffle_ps(shares, shares, _MM_SHUFFLE(1, 1, 1, 1)));
  btScalar deltaImpulse = c.m_rhs - btScalar(c.m_appliedImpulse) * c.m_cfm;
  deltaImpulse -= deltaVel1Dotn * c.m_jacDiagABInv;
  deltaImpulse -= deltaVel2Dotn * c.m_jacDiagABInv;
  return deltaImpulse;
}

// The impulse a row held above its lower limit and, where `kUpper`, below
// its upper one adds this time (joints and friction have both limits, a
// contact only the lower), the row's total kept.
template <bool kUpper>
[[gnu::always_inline]] inline btScalar clampImpulse(const btSolverConstraint& c, btScalar deltaImpulse) {
  const btScalar sum = btScalar(c.m_appliedImpulse) + deltaImpulse;
  if (sum < c.m_lowerLimit) {
    deltaImpulse = c.m_lowerLimit - c.m_appliedImpulse;
    c.m_appliedImpulse = c.m_lowerLimit;
  } else if (kUpper && sum > c.m_upperLimit) {
    deltaImpulse = c.m_upperLimit - c.m_appliedImpulse;
    c.m_appliedImpulse = c.m_upperLimit;
  } else {
    c.m_appliedImpulse = sum;
  }
  return deltaImpulse;
}

// Bullet's btSolverBody::internalApplyImpulse on a body's deltas, given its
// inverse mass and linear and angular factors.
inline void applyImpulse(__m128& linear, __m128& angular, __m128 invMass, __m128 linearFactor, __m128 angularFactor,
                         const btVector3& normal, const btVector3& angularComponent, __m128 impulse) {
  linear = _mm_add_ps(linear, _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(lanes(normal), invMass), impulse), linearFactor));
  angular = _mm_add_ps(angular, _mm_mul_ps(lanes(angularComponent), _mm_mul_ps(impulse, angularFactor)));
}

// The same for one of a row's bodies in the solver's pool.
inline void applyToBody(btSolverBody& body, const btVector3& normal, const btVector3& angular, __m128 impulse) {
  if (!body.m_originalBody) return;
  __m128 linearDelta = lanes(body.m_deltaLinearVelocity);
  __m128 angularDelta = lanes(body.m_deltaAngularVelocity);
  applyImpulse(linearDelta, angularDelta, lanes(body.m_invMass), lanes(body.m_linearFactor), lanes(body.m_angularFactor),
               normal, angular, impulse);
  storeXyz(body.m_deltaLinearVelocity, linearDelta);
  storeXyz(body.m_deltaAngularVelocity, angularDelta);
}

// The row's residual as Bullet returns it, in double.
inline btScalar residual(const btSolverConstraint& c, btScalar deltaImpulse) {
  return static_cast<btScalar>(deltaImpulse * (1. / c.m_jacDiagABInv));
}

// A clamped row on the pool's bodies. Bullet's own code calls these
// through its row pointers.
template <bool kUpper>
btScalar clampedRow(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
  const btScalar deltaImpulse = clampImpulse<kUpper>(
      c, rowImpulse(lanes(a.m_deltaLinearVelocity), lanes(a.m_deltaAngularVelocity), lanes(b.m_deltaLinearVelocity),
                    lanes(b.m_deltaAngularVelocity), c));
  const __m128 impulse = _mm_set1_ps(deltaImpulse);
  applyToBody(a, c.m_contactNormal1, c.m_angularComponentA, impulse);
  applyToBody(b, c.m_contactNormal2, c.m_angularComponentB, impulse);
  return residual(c, deltaImpulse);
}

// A body of a run of rows between the same two bodies: its velocity deltas
// are read once, kept in registers from row to row and written back once.
// Each row does the sums it would do on the pool's copy, in the same order,
// so the bits are the same; a row that adds no impulse leaves the deltas
// as they are. (Adding a zero changes a delta only where it is -0, and a
// delta, a sum begun at +0, never is.)
struct HeldBody {
  explicit HeldBody(btSolverBody& b)
      : body(b),
        moves(b.m_originalBody != nullptr),
        linear(lanes(b.m_deltaLinearVelocity)),
        angular(lanes(b.m_deltaAngularVelocity)),
        invMass(lanes(b.m_invMass)),
        linearFactor(lanes(b.m_linearFactor)),
        angularFactor(lanes(b.m_angularFactor)) {}
  void apply(const btVector3& normal, const btVector3& angularComponent, __m128 impulse) {
    if (moves) applyImpulse(linear, angular, invMass, linearFactor, angularFactor, normal, angularComponent, impulse);
  }
  void release() {
    if (!moves) return;
    storeXyz(body.m_deltaLinearVelocity, linear);
    storeXyz(body.m_deltaAngularVelocity, angular);
  }

  btSolverBody& body;
  bool moves;
  __m128 linear;
  __m128 angular;
  __m128 invMass;
  __m128 linearFactor;
  __m128 angularFactor;
};

// Bullet's loop over one pool's rows, in order: `ready(row)` says
// whether the row is solved this iteration (and may set its limits first),
// `kept(residual)` takes each solved row's residual. Consecutive rows
// between the same two bodies are one run over held bodies; rows whose
// two bodies are one body go through the pool.
template <bool kUpper, typename Ready, typename Kept>
[[gnu::always_inline]] inline void solveRows(btAlignedObjectArray<btSolverBody>& bodies, btConstraintArray& pool,
                                              Ready ready, Kept kept) {
  const int n = pool.size();
  int j = 0;
  while (j < n) {
    btSolverConstraint& first = pool[j];
    const int idA = first.m_solverBodyIdA;
    const int idB = first.m_solverBodyIdB;
    if (idA == idB) {
      if (ready(first)) kept(clampedRow<kUpper>(bodies[idA], bodies[idB], first));
      ++j;
      continue;
    }
    HeldBody a(bodies[idA]);
    HeldBody b(bodies[idB]);
    for (; j < n; ++j) {
      btSolverConstraint& c = pool[j];
      if (c.m_solverBodyIdA != idA || c.m_solverBodyIdB != idB) break;
      if (!ready(c)) continue;
      const btScalar deltaImpulse = clampImpulse<kUpper>(c, rowImpulse(a.linear, a.angular, b.linear, b.angular, c));
      if (deltaImpulse != btScalar(0)) {
        const __m128 impulse = _mm_set1_ps(deltaImpulse);
        a.apply(c.m_contactNormal1, c.m_angularComponentA, impulse);
        b.apply(c.m_contactNormal2, c.m_angularComponentB, impulse);
      }
      kept(residual(c, deltaImpulse));
    }
    a.release();
    b.release();
  }
}

btScalar rowGeneric(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) { return clampedRow<true>(a, b, c); }

btScalar rowLowerLimit(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
  return clampedRow<false>(a, b, c);
}

}  // namespace

void setSolverRowsThroughBullet(bool on) { rowsThroughBullet.store(on, std::memory_order_relaxed); }

PackedRowSolver::PackedRowSolver() : bulletRows_(rowsThroughBullet.load(std::memory_order_relaxed)) {}

btScalar PackedRowSolver::solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies,
                                               btPersistentManifold** manifolds, int numManifolds,
                                               btTypedConstraint** constraints, int numConstraints,
                                               const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
  // Bullet's iteration, the rows called straight rather than through its
  // row pointers, in its order: joint rows, the old-style constraints'
  // own solve, contacts, then their friction and rolling friction, each
  // limited by the impulse its contact took this iteration. Shuffled or
  // interleaved orders are left to Bullet; unshuffled, each pool is solved
  // in its own order, which the set-up found its order arrays to be.
  constexpr int kOtherOrders = SOLVER_RANDMIZE_ORDER | SOLVER_INTERLEAVE_CONTACT_AND_FRICTION_CONSTRAINTS;
  if (bulletRows_ || !inOrder_ || (info.m_solverMode & kOtherOrders)) {
    return btSequentialImpulseConstraintSolver::solveSingleIteration(iteration, bodies, numBodies, manifolds, numManifolds,
                                                                     constraints, numConstraints, info, debugDrawer);
  }
  btScalar worst = 0.f;
  auto kept = [&worst](btScalar residual) { worst = btMax(worst, residual * residual); };
  solveRows<true>(
      m_tmpSolverBodyPool, m_tmpSolverNonContactConstraintPool,
      [iteration](const btSolverConstraint& c) { return iteration < c.m_overrideNumSolverIterations; }, kept);
  if (iteration >= info.m_numIterations) return worst;
  // Of the joints a world forms only Bullet's cone twist has a solve of its
  // own; the others' is Bullet's empty one, and their bodies have their
  // solver bodies from their rows already.
  for (int j = 0; j < numConstraints; ++j) {
    btTypedConstraint& c = *constraints[j];
    if (c.getConstraintType() != CONETWIST_CONSTRAINT_TYPE || !c.isEnabled()) continue;
    const int a = getOrInitSolverBody(c.getRigidBodyA(), info.m_timeStep);
    const int b = getOrInitSolverBody(c.getRigidBodyB(), info.m_timeStep);
    c.solveConstraintObsolete(m_tmpSolverBodyPool[a], m_tmpSolverBodyPool[b], info.m_timeStep);
  }
  solveRows<false>(
      m_tmpSolverBodyPool, m_tmpSolverContactConstraintPool,
      [](const btSolverConstraint&) { return true; }, kept);
  // Friction is limited by the impulse its contact took this iteration.
  btConstraintArray& contacts = m_tmpSolverContactConstraintPool;
  solveRows<true>(
      m_tmpSolverBodyPool, m_tmpSolverContactFrictionConstraintPool,
      [&contacts](btSolverConstraint& c) {
        const btScalar total = contacts[c.m_frictionIndex].m_appliedImpulse;
        if (!(total > btScalar(0))) return false;
        c.m_lowerLimit = -(c.m_friction * total);
        c.m_upperLimit = c.m_friction * total;
        return true;
      },
      kept);
  solveRows<true>(
      m_tmpSolverBodyPool, m_tmpSolverContactRollingFrictionConstraintPool,
      [&contacts](btSolverConstraint& c) {
        const btScalar total = contacts[c.m_frictionIndex].m_appliedImpulse;
        if (!(total > btScalar(0))) return false;
        btScalar magnitude = c.m_friction * total;
        if (magnitude > c.m_friction) magnitude = c.m_friction;
        c.m_lowerLimit = -magnitude;
        c.m_upperLimit = magnitude;
        return true;
      },
      kept);
  return worst;
}

void PackedRowSolver::convertJoints(btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info) {
  if (bulletRows_) {
    btSequentialImpulseConstraintSolver::convertJoints(constraints, numConstraints, info);
    return;
  }
  // Bullet's walk: every constraint's Jacobian and impulse reset, then each
  // one's row count (feedback cleared), then the rows of each in turn.
  for (int j = 0; j < numConstraints; ++j) {
    constraints[j]->buildJacobian();
    constraints[j]->internalSetAppliedImpulse(0.0f);
  }
  int totalRows = 0;
  m_tmpConstraintSizesPool.resizeNoInitialize(numConstraints);
  for (int i = 0; i < numConstraints; ++i) {
    btTypedConstraint::btConstraintInfo1& info1 = m_tmpConstraintSizesPool[i];
    if (btJointFeedback* fb = constraints[i]->getJointFeedback()) {
      fb->m_appliedForceBodyA.setZero();
      fb->m_appliedTorqueBodyA.setZero();
      fb->m_appliedForceBodyB.setZero();
      fb->m_appliedTorqueBodyB.setZero();
    }
    if (constraints[i]->isEnabled()) {
      constraints[i]->getInfo1(&info1);
    } else {
      info1.m_numConstraintRows = 0;
      info1.nub = 0;
    }
    totalRows += info1.m_numConstraintRows;
  }
  m_tmpSolverNonContactConstraintPool.resizeNoInitialize(totalRows);
  int row = 0;
  for (int i = 0; i < numConstraints; ++i) {
    const btTypedConstraint::btConstraintInfo1& info1 = m_tmpConstraintSizesPool[i];
    if (info1.m_numConstraintRows) {
      btTypedConstraint& c = *constraints[i];
      const int a = getOrInitSolverBody(c.getRigidBodyA(), info.m_timeStep);
      const int b = getOrInitSolverBody(c.getRigidBodyB(), info.m_timeStep);
      convertRows(&m_tmpSolverNonContactConstraintPool[row], c, info1.m_numConstraintRows, a, b, info);
    }
    row += info1.m_numConstraintRows;
  }
}

void PackedRowSolver::convertRows(btSolverConstraint* rows, btTypedConstraint& c, int count, int idA, int idB,
                                  const btContactSolverInfo& info) {
  // Bullet's convertJoint, sum for sum; it works each body's inverse
  // inertia times the row's cross axis twice over, once is enough.
  const btRigidBody& rbA = c.getRigidBodyA();
  const btRigidBody& rbB = c.getRigidBodyB();
  const btSolverBody& bodyA = m_tmpSolverBodyPool[idA];
  const btSolverBody& bodyB = m_tmpSolverBodyPool[idB];
  const int iterations = c.getOverrideNumSolverIterations() > 0 ? c.getOverrideNumSolverIterations() : info.m_numIterations;
  if (iterations > m_maxOverrideNumSolverIterations) m_maxOverrideNumSolverIterations = iterations;
  std::memset(static_cast<void*>(rows), 0, sizeof(btSolverConstraint) * static_cast<std::size_t>(count));
  for (int j = 0; j < count; ++j) {
    rows[j].m_lowerLimit = -SIMD_INFINITY;
    rows[j].m_upperLimit = SIMD_INFINITY;
    rows[j].m_solverBodyIdA = idA;
    rows[j].m_solverBodyIdB = idB;
    rows[j].m_overrideNumSolverIterations = iterations;
  }
  btTypedConstraint::btConstraintInfo2 info2;
  info2.fps = 1.f / info.m_timeStep;
  info2.erp = info.m_erp;
  info2.m_J1linearAxis = rows->m_contactNormal1;
  info2.m_J1angularAxis = rows->m_relpos1CrossNormal;
  info2.m_J2linearAxis = rows->m_contactNormal2;
  info2.m_J2angularAxis = rows->m_relpos2CrossNormal;
  info2.rowskip = sizeof(btSolverConstraint) / sizeof(btScalar);
  info2.m_constraintError = &rows->m_rhs;
  rows->m_cfm = info.m_globalCfm;
  info2.m_damping = info.m_damping;
  info2.cfm = &rows->m_cfm;
  info2.m_lowerLimit = &rows->m_lowerLimit;
  info2.m_upperLimit = &rows->m_upperLimit;
  info2.m_numIterations = info.m_numIterations;
  c.getInfo2(&info2);

  const btScalar breaking = c.getBreakingImpulseThreshold();
  const btVector3 none(0, 0, 0);
  const __m128 velA = lanes(rbA.getLinearVelocity() + (bodyA.m_originalBody ? bodyA.m_externalForceImpulse : none));
  const __m128 spinA = lanes(rbA.getAngularVelocity() + (bodyA.m_originalBody ? bodyA.m_externalTorqueImpulse : none));
  const __m128 velB = lanes(rbB.getLinearVelocity() + (bodyB.m_originalBody ? bodyB.m_externalForceImpulse : none));
  const __m128 spinB = lanes(rbB.getAngularVelocity() + (bodyB.m_originalBody ? bodyB.m_externalTorqueImpulse : none));
  const __m128 inertiaA[3] = {lanes(rbA.getInvInertiaTensorWorld()[0]), lanes(rbA.getInvInertiaTensorWorld()[1]),
                              lanes(rbA.getInvInertiaTensorWorld()[2])};
  const __m128 inertiaB[3] = {lanes(rbB.getInvInertiaTensorWorld()[0]), lanes(rbB.getInvInertiaTensorWorld()[1]),
                              lanes(rbB.getInvInertiaTensorWorld()[2])};
  const __m128 factorA = lanes(rbA.getAngularFactor());
  const __m128 factorB = lanes(rbB.getAngularFactor());
  const __m128 invMassA = _mm_set1_ps(rbA.getInvMass());
  const __m128 invMassB = _mm_set1_ps(rbB.getInvMass());
  for (int j = 0; j < count; ++j) {
    btSolverConstraint& r = rows[j];
    if (r.m_upperLimit >= breaking) r.m_upperLimit = breaking;
    if (r.m_lowerLimit <= -breaking) r.m_lowerLimit = -breaking;
    r.m_originalContactPoint = &c;
    // Each body's inverse inertia times the row's cross axis, as Bullet's
    // matrix times vector: one dot product per matrix row.
    const __m128 crossA = lanes(r.m_relpos1CrossNormal);
    const __m128 crossB = lanes(r.m_relpos2CrossNormal);
    const __m128 turnA = dots(_mm_mul_ps(inertiaA[0], crossA), _mm_mul_ps(inertiaA[1], crossA),
                              _mm_mul_ps(inertiaA[2], crossA), _mm_setzero_ps());
    const __m128 turnB = dots(_mm_mul_ps(inertiaB[0], crossB), _mm_mul_ps(inertiaB[1], crossB),
                              _mm_mul_ps(inertiaB[2], crossB), _mm_setzero_ps());
    storeXyz(r.m_angularComponentA, _mm_mul_ps(turnA, factorA));
    storeXyz(r.m_angularComponentB, _mm_mul_ps(turnB, factorB));
    const __m128 normalA = lanes(r.m_contactNormal1);
    const __m128 normalB = lanes(r.m_contactNormal2);
    // The row's effective mass, its four terms added in Bullet's order.
    const __m128 mass = dots(_mm_mul_ps(_mm_mul_ps(normalA, invMassA), normalA), _mm_mul_ps(turnA, crossA),
                             _mm_mul_ps(_mm_mul_ps(normalB, invMassB), normalB), _mm_mul_ps(turnB, crossB));
    alignas(16) float terms[4];
    _mm_store_ps(terms, mass);
    btScalar sum = terms[0];
    sum += terms[1];
    sum += terms[2];
    sum += terms[3];
    r.m_jacDiagABInv = btFabs(sum) > SIMD_EPSILON ? 1.f / sum : 0.f;
    alignas(16) float speeds[4];
    _mm_store_ps(speeds, dots(_mm_mul_ps(normalA, velA), _mm_mul_ps(crossA, spinA), _mm_mul_ps(normalB, velB),
                              _mm_mul_ps(crossB, spinB)));
    const btScalar vel1 = speeds[0] + speeds[1];
    const btScalar vel2 = speeds[2] + speeds[3];
    const btScalar velocityError = 0.f - (vel1 + vel2) * info2.m_damping;
    r.m_rhs = r.m_rhs * r.m_jacDiagABInv + velocityError * r.m_jacDiagABInv;
    r.m_appliedImpulse = 0.f;
  }
}

btScalar PackedRowSolver::solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies,
                                                       btPersistentManifold** manifolds, int numManifolds,
                                                       btTypedConstraint** constraints, int numConstraints,
                                                       const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
  // Bullet picks its row functions here whenever the solver mode changes;
  // ours go in after it, before any row is solved.
  const btScalar r = btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySetup(
      bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
  if (!bulletRows_) {
    m_resolveSingleConstraintRowGeneric = rowGeneric;
    m_resolveSingleConstraintRowLowerLimit = rowLowerLimit;
    // Bullet numbers each pool's rows in order here; only its shuffle,
    // which is left to Bullet, changes that.
    auto inOrder = [](const btAlignedObjectArray<int>& order, int n) {
      if (order.size() < n) return false;
      for (int i = 0; i < n; ++i) {
        if (order[i] != i) return false;
      }
      return true;
    };
    inOrder_ = inOrder(m_orderNonContactConstraintPool, m_tmpSolverNonContactConstraintPool.size()) &&
               inOrder(m_orderTmpConstraintPool, m_tmpSolverContactConstraintPool.size()) &&
               inOrder(m_orderFrictionConstraintPool, m_tmpSolverContactFrictionConstraintPool.size());
  }
  return r;
}

}  // namespace engine::physics_detail

#else

namespace engine::physics_detail {

// Without SSE (the browser build) the solver is Bullet's own, rows and all:
// the packed rows give the same bits, so only the speed differs.
void setSolverRowsThroughBullet(bool) {}

PackedRowSolver::PackedRowSolver() : bulletRows_(true) {}

btScalar PackedRowSolver::solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies,
                                               btPersistentManifold** manifolds, int numManifolds,
                                               btTypedConstraint** constraints, int numConstraints,
                                               const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
  return btSequentialImpulseConstraintSolver::solveSingleIteration(iteration, bodies, numBodies, manifolds,
                                                                   numManifolds, constraints, numConstraints, info,
                                                                   debugDrawer);
}

void PackedRowSolver::convertJoints(btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info) {
  btSequentialImpulseConstraintSolver::convertJoints(constraints, numConstraints, info);
}

btScalar PackedRowSolver::solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies,
                                                       btPersistentManifold** manifolds, int numManifolds,
                                                       btTypedConstraint** constraints, int numConstraints,
                                                       const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
  (void)bulletRows_;
  return btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySetup(
      bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
}

}  // namespace engine::physics_detail

#endif

namespace engine::physics_detail {

namespace {

// Whether the solver's pool has this body already (one the island's list
// gave it) or it would share the fixed body, which carries no original body
// and so writes nothing back. A kinematic body gets a solver body of its own
// whose velocities are written back, so it is neither.
bool pooledOrFixed(const btCollisionObject& o) {
  if (o.isKinematicObject()) return false;
  if (o.isStaticObject() || !btRigidBody::upcast(&o)) return true;
  return o.getCompanionId() >= 0;
}

}  // namespace

btVector3 gyroscopicImpulse(const btRigidBody& body, btScalar step) {
  // Bullet's own steps, line for line: one Newton step of the body's
  // spin in its own frame.
  const btVector3 idl = body.getLocalInertia();
  const btVector3 omega1 = body.getAngularVelocity();
  const btQuaternion q = body.getWorldTransform().getRotation();
  btVector3 omegab = quatRotate(q.inverse(), omega1);
  btMatrix3x3 Ib;
  Ib.setValue(idl.x(), 0, 0, 0, idl.y(), 0, 0, 0, idl.z());
  const btVector3 ibo = Ib * omegab;
  const btVector3 f = step * omegab.cross(ibo);
  btMatrix3x3 skew0;
  omegab.getSkewSymmetricMatrix(&skew0[0], &skew0[1], &skew0[2]);
  const btVector3 om = Ib * omegab;
  btMatrix3x3 skew1;
  om.getSkewSymmetricMatrix(&skew1[0], &skew1[1], &skew1[2]);
  const btMatrix3x3 J = Ib + (skew0 * Ib - skew1) * step;
  const btVector3 omegaDiv = J.solve33(f);
  omegab = omegab - omegaDiv;
  const btVector3 omega2 = quatRotate(q, omegab);
  return omega2 - omega1;
}

void PackedRowSolver::convertBodies(btCollisionObject** bodies, int numBodies, const btContactSolverInfo& info) {
  if (bulletRows_) {
    btSequentialImpulseConstraintSolver::convertBodies(bodies, numBodies, info);
    return;
  }
  // Bullet's walk, its body-frame gyroscopic impulse (on for every body by
  // default) worked out in line rather than through the library's calls.
  for (int i = 0; i < numBodies; ++i) bodies[i]->setCompanionId(-1);
  m_kinematicBodyUniqueIdToSolverBodyTable.resize(0);  // as a thread-safe Bullet does; unused otherwise
  m_tmpSolverBodyPool.reserve(numBodies + 1);
  m_tmpSolverBodyPool.resizeNoInitialize(0);
  for (int i = 0; i < numBodies; ++i) {
    const int id = getOrInitSolverBody(*bodies[i], info.m_timeStep);
    btRigidBody* body = btRigidBody::upcast(bodies[i]);
    if (!body || !body->getInvMass()) continue;
    btSolverBody& solverBody = m_tmpSolverBodyPool[id];
    const int flags = body->getFlags();
    if (flags & BT_ENABLE_GYROSCOPIC_FORCE_EXPLICIT) {
      const btVector3 gyroForce = body->computeGyroscopicForceExplicit(info.m_maxGyroscopicForce);
      solverBody.m_externalTorqueImpulse -= gyroForce * body->getInvInertiaTensorWorld() * info.m_timeStep;
    }
    if (flags & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_WORLD) {
      solverBody.m_externalTorqueImpulse += body->computeGyroscopicImpulseImplicit_World(info.m_timeStep);
    }
    if (flags & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY) {
      solverBody.m_externalTorqueImpulse += gyroscopicImpulse(*body, info.m_timeStep);
    }
  }
}

void PackedRowSolver::convertContacts(btPersistentManifold** manifolds, int numManifolds, const btContactSolverInfo& info) {
  // Bullet's walk, less the manifolds with no point between bodies that
  // have their solver bodies (or share the fixed one): such a manifold
  // gives no row, and converting it would only look its bodies up. Most of
  // a step's manifolds are such, kept while boxes stay near.
  for (int i = 0; i < numManifolds; ++i) {
    btPersistentManifold& m = *manifolds[i];
    if (!bulletRows_ && m.getNumContacts() == 0 && pooledOrFixed(*m.getBody0()) && pooledOrFixed(*m.getBody1())) {
      continue;
    }
    convertContact(&m, info);
  }
}

}  // namespace engine::physics_detail
