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

#include "engine/physics/physics_internal.h"

#if defined(__SSE2__)

#include <atomic>
#include <cstring>

#include <emmintrin.h>

namespace engine::physics_detail {

namespace {

std::atomic<bool> rowsThroughBullet{false};

inline __m128 lanes(const btVector3& v) { return _mm_loadu_ps(v.m_floats); }

// Writes x, y and z of `sum` and keeps the fourth float.
inline void storeXyz(btVector3& to, __m128 sum) {
  _mm_storel_pi(reinterpret_cast<__m64*>(to.m_floats), sum);
  _mm_store_ss(to.m_floats + 2, _mm_movehl_ps(sum, sum));
}

// Four dot products of the vectors whose lane-by-lane products are given,
// each summed x + y, then + z, as btVector3::dot sums them.
inline __m128 dots(__m128 a, __m128 b, __m128 c, __m128 d) {
  _MM_TRANSPOSE4_PS(a, b, c, d);
  return _mm_add_ps(_mm_add_ps(a, b), c);
}

// What the row asks of the two bodies' velocities so far, as Bullet's
// reference works it out: deltaImpulse less each body's share of
// (normal . delta linear + cross . delta angular) times the row's inverse
// mass, each dot product summed x, y, then z.
inline btScalar rowImpulse(const btSolverBody& a, const btSolverBody& b, const btSolverConstraint& c) {
  // a's linear, b's linear, a's angular and b's angular dot product.
  const __m128 four = dots(_mm_mul_ps(lanes(c.m_contactNormal1), lanes(a.m_deltaLinearVelocity)),
                           _mm_mul_ps(lanes(c.m_contactNormal2), lanes(b.m_deltaLinearVelocity)),
                           _mm_mul_ps(lanes(c.m_relpos1CrossNormal), lanes(a.m_deltaAngularVelocity)),
                           _mm_mul_ps(lanes(c.m_relpos2CrossNormal), lanes(b.m_deltaAngularVelocity)));
  // Lanes 0 and 1: each body's linear dot plus its angular dot.
  const __m128 shares = _mm_add_ps(four, _mm_movehl_ps(four, four));
  const btScalar deltaVel1Dotn = _mm_cvtss_f32(shares);
  const btScalar deltaVel2Dotn = _mm_cvtss_f32(_mm_shuffle_ps(shares, shares, _MM_SHUFFLE(1, 1, 1, 1)));
  btScalar deltaImpulse = c.m_rhs - btScalar(c.m_appliedImpulse) * c.m_cfm;
  deltaImpulse -= deltaVel1Dotn * c.m_jacDiagABInv;
  deltaImpulse -= deltaVel2Dotn * c.m_jacDiagABInv;
  return deltaImpulse;
}

// Bullet's btSolverBody::internalApplyImpulse for one of a row's bodies.
inline void applyToBody(btSolverBody& body, const btVector3& normal, const btVector3& angular, __m128 impulse) {
  if (!body.m_originalBody) return;
  const __m128 linear = _mm_mul_ps(lanes(normal), lanes(body.m_invMass));
  storeXyz(body.m_deltaLinearVelocity, _mm_add_ps(lanes(body.m_deltaLinearVelocity),
                                                  _mm_mul_ps(_mm_mul_ps(linear, impulse), lanes(body.m_linearFactor))));
  storeXyz(body.m_deltaAngularVelocity,
           _mm_add_ps(lanes(body.m_deltaAngularVelocity),
                      _mm_mul_ps(lanes(angular), _mm_mul_ps(impulse, lanes(body.m_angularFactor)))));
}

// The same for a row's two bodies.
inline void applyRow(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c, btScalar deltaImpulse) {
  const __m128 impulse = _mm_set1_ps(deltaImpulse);
  applyToBody(a, c.m_contactNormal1, c.m_angularComponentA, impulse);
  applyToBody(b, c.m_contactNormal2, c.m_angularComponentB, impulse);
}

// The row's residual as Bullet returns it, in double.
inline btScalar residual(const btSolverConstraint& c, btScalar deltaImpulse) {
  return static_cast<btScalar>(deltaImpulse * (1. / c.m_jacDiagABInv));
}

// A row held above its lower limit and, where `kUpper`, below its upper
// one: joints and friction have both, a contact only the lower. Inlined
// into the iterations' loops; the row pointers Bullet's own code calls get
// the same code out of line.
template <bool kUpper>
[[gnu::always_inline]] inline btScalar clampedRow(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
  btScalar deltaImpulse = rowImpulse(a, b, c);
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
  applyRow(a, b, c, deltaImpulse);
  return residual(c, deltaImpulse);
}

[[gnu::always_inline]] inline btScalar generic(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
  return clampedRow<true>(a, b, c);
}

btScalar rowGeneric(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) { return generic(a, b, c); }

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
  // interleaved orders are left to Bullet.
  constexpr int kOtherOrders = SOLVER_RANDMIZE_ORDER | SOLVER_INTERLEAVE_CONTACT_AND_FRICTION_CONSTRAINTS;
  if (bulletRows_ || (info.m_solverMode & kOtherOrders)) {
    return btSequentialImpulseConstraintSolver::solveSingleIteration(iteration, bodies, numBodies, manifolds, numManifolds,
                                                                     constraints, numConstraints, info, debugDrawer);
  }
  btScalar worst = 0.f;
  auto kept = [&worst](btScalar residual) { worst = btMax(worst, residual * residual); };
  auto bodyOf = [this](int id) -> btSolverBody& { return m_tmpSolverBodyPool[id]; };
  for (int j = 0; j < m_tmpSolverNonContactConstraintPool.size(); ++j) {
    btSolverConstraint& c = m_tmpSolverNonContactConstraintPool[m_orderNonContactConstraintPool[j]];
    if (iteration < c.m_overrideNumSolverIterations) kept(generic(bodyOf(c.m_solverBodyIdA), bodyOf(c.m_solverBodyIdB), c));
  }
  if (iteration >= info.m_numIterations) return worst;
  for (int j = 0; j < numConstraints; ++j) {
    if (!constraints[j]->isEnabled()) continue;
    const int a = getOrInitSolverBody(constraints[j]->getRigidBodyA(), info.m_timeStep);
    const int b = getOrInitSolverBody(constraints[j]->getRigidBodyB(), info.m_timeStep);
    constraints[j]->solveConstraintObsolete(bodyOf(a), bodyOf(b), info.m_timeStep);
  }
  for (int j = 0; j < m_tmpSolverContactConstraintPool.size(); ++j) {
    const btSolverConstraint& c = m_tmpSolverContactConstraintPool[m_orderTmpConstraintPool[j]];
    kept(rowLowerLimit(bodyOf(c.m_solverBodyIdA), bodyOf(c.m_solverBodyIdB), c));
  }
  for (int j = 0; j < m_tmpSolverContactFrictionConstraintPool.size(); ++j) {
    btSolverConstraint& c = m_tmpSolverContactFrictionConstraintPool[m_orderFrictionConstraintPool[j]];
    const btScalar total = m_tmpSolverContactConstraintPool[c.m_frictionIndex].m_appliedImpulse;
    if (total > btScalar(0)) {
      c.m_lowerLimit = -(c.m_friction * total);
      c.m_upperLimit = c.m_friction * total;
      kept(generic(bodyOf(c.m_solverBodyIdA), bodyOf(c.m_solverBodyIdB), c));
    }
  }
  for (int j = 0; j < m_tmpSolverContactRollingFrictionConstraintPool.size(); ++j) {
    btSolverConstraint& c = m_tmpSolverContactRollingFrictionConstraintPool[j];
    const btScalar total = m_tmpSolverContactConstraintPool[c.m_frictionIndex].m_appliedImpulse;
    if (total > btScalar(0)) {
      btScalar magnitude = c.m_friction * total;
      if (magnitude > c.m_friction) magnitude = c.m_friction;
      c.m_lowerLimit = -magnitude;
      c.m_upperLimit = magnitude;
      kept(rowGeneric(bodyOf(c.m_solverBodyIdA), bodyOf(c.m_solverBodyIdB), c));
    }
  }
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
