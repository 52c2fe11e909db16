// A hitch's rows, as Bullet's six-degree joint gives them for a hitch.
//
// btGeneric6DofSpring2Constraint serves every set-up: each step it copies a
// motor record per linear axis, looks up flags, motors and springs on all
// six, and inverts frame A's basis twice. A hitch has none of that, so this
// works out only what its rows read, with Bullet's own expressions (its
// inline vector and matrix code, its Euler angles) in Bullet's order, and
// the solver gets the same nine rows to the bit.
#include "engine/physics/hitch_constraint_internal.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

namespace engine::physics_detail {

namespace {

// Bullet's hitch has no bounce; its rows still scale -0 by the velocity.
constexpr btScalar kBounce = 0.0f;
// How far past its limit an angle must be for Bullet to count it as reached
// when a linear row decides whether the bodies may turn.
constexpr double kPastLimit = 1.0e-3;
// The angles' rows, in the order Bullet's y-x-z joint sends them.
constexpr int kAngleOrder[3] = {1, 0, 2};

}  // namespace

HitchConstraint::HitchConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA, const btTransform& frameB,
                                 const btVector3& angularLimit)
    // No Bullet type of its own: debug drawing and serialising treat it as a
    // plain constraint.
    : btTypedConstraint(MAX_CONSTRAINT_TYPE, a, b), frameA_(frameA), frameB_(frameB) {
  for (int i = 0; i < 3; ++i) {
    // As Bullet's joint keeps the limits it is given.
    angle_[i].lo = btNormalizeAngle(-angularLimit[i]);
    angle_[i].hi = btNormalizeAngle(angularLimit[i]);
  }
}

HitchConstraint::Limit HitchConstraint::limitOf(btScalar lo, btScalar hi) {
  if (lo > hi) return Limit::Free;
  return lo == hi ? Limit::Locked : Limit::Ranged;
}

bool HitchConstraint::pastLimit(int axis) const {
  const Angle& a = angle_[axis];
  switch (a.state) {
    case Limit::Free:
      return false;
    case Limit::Locked:
      return a.error < -kPastLimit || a.error > kPastLimit;
    case Limit::Ranged:
      return a.error < -kPastLimit || a.errorHi > kPastLimit;
  }
  return false;
}

void HitchConstraint::getInfo1(btConstraintInfo1* info) {
  const btTransform& transA = m_rbA.getCenterOfMassTransform();
  const btTransform& transB = m_rbB.getCenterOfMassTransform();
  atA_ = transA * frameA_;
  atB_ = transB * frameB_;
  // Bullet inverts this basis twice over the same numbers; once gives both.
  const btMatrix3x3 toA = atA_.getBasis().inverse();
  btVector3 linear = atB_.getOrigin() - atA_.getOrigin();
  linear = toA * linear;
  for (int i = 0; i < 3; ++i) linearError_[i] = linear[i] - btScalar(0);  // both linear limits are 0

  btVector3 euler;
  btGeneric6DofSpring2Constraint::matrixToEulerYXZ(toA * atB_.getBasis(), euler);
  const btVector3 axisB = atB_.getBasis().getColumn(1);
  const btVector3 axisA = atA_.getBasis().getColumn(2);
  axis_[0] = axisB.cross(axisA);
  axis_[1] = axisA.cross(axis_[0]);
  axis_[2] = axis_[0].cross(axisB);
  for (btVector3& axis : axis_) axis.normalize();

  const btScalar miA = m_rbA.getInvMass();
  const btScalar miB = m_rbB.getInvMass();
  hasStaticBody_ = miA < SIMD_EPSILON || miB < SIMD_EPSILON;
  const btScalar miS = miA + miB;
  factA_ = miS > btScalar(0.f) ? miB / miS : btScalar(0.5f);
  factB_ = btScalar(1.0f) - factA_;

  info->m_numConstraintRows = 3;
  info->nub = 0;
  for (int i = 0; i < 3; ++i) {
    Angle& a = angle_[i];
    const btScalar at = btAdjustAngleToLimits(euler[i], a.lo, a.hi);
    a.state = limitOf(a.lo, a.hi);
    if (a.state == Limit::Free) {
      a.error = 0;
    } else {
      a.error = at - a.lo;
      if (a.state == Limit::Ranged) a.errorHi = at - a.hi;
    }
    info->m_numConstraintRows += a.state == Limit::Ranged ? 2 : a.state == Limit::Locked ? 1 : 0;
  }
}

// Where getInfo2 writes a row: Bullet's strided arrays, the row's place
// worked out once. Each row's numbers are worked out into locals first and
// stored once, so no store makes the compiler read them again.
struct HitchConstraint::RowAt {
  RowAt(btTypedConstraint::btConstraintInfo2& info, int row) : info(info), at(row * info.rowskip) {}
  static void put(btScalar* to, const btVector3& v) {
    to[0] = v.x();
    to[1] = v.y();
    to[2] = v.z();
  }
  void linear(const btVector3& axis, const btVector3& negated) const {
    put(info.m_J1linearAxis + at, axis);
    put(info.m_J2linearAxis + at, negated);
  }
  void angular(const btVector3& a, const btVector3& b) const {
    put(info.m_J1angularAxis + at, a);
    put(info.m_J2angularAxis + at, b);
  }
  void rest(btScalar error, btScalar lo, btScalar hi, btScalar cfm) const {
    info.m_constraintError[at] = error;
    info.m_lowerLimit[at] = lo;
    info.m_upperLimit[at] = hi;
    info.cfm[at] = cfm;
  }

  btTypedConstraint::btConstraintInfo2& info;
  int at;
};

void HitchConstraint::getInfo2(btConstraintInfo2* info) {
  // Bullet's joint stops its limits with the solver's own ERP and the first
  // row's CFM, the world's, which none of its rows change.
  const btScalar erp = info->erp;
  const btScalar cfm = info->cfm[0];
  int row = 0;
  for (int axis : kAngleOrder) angularRows(*info, row, axis, erp, cfm);
  // Where a body is static, Bullet splits a linear row's turn between the
  // two unless both other angles are past their limits.
  const bool past[3] = {pastLimit(0), pastLimit(1), pastLimit(2)};
  const btVector3 relB = atB_.getOrigin() - m_rbB.getCenterOfMassTransform().getOrigin();
  const btVector3 relA = atA_.getOrigin() - m_rbA.getCenterOfMassTransform().getOrigin();
  for (int axis = 0; axis < 3; ++axis) {
    const bool rotAllowed = !(past[(axis + 1) % 3] && past[(axis + 2) % 3]);
    linearRow(RowAt(*info, row++), axis, relA, relB, hasStaticBody_ && !rotAllowed, erp, cfm);
  }
}

void HitchConstraint::angularRows(btConstraintInfo2& info, int& row, int axis, btScalar erp, btScalar cfm) const {
  const Angle& a = angle_[axis];
  if (a.state == Limit::Free) return;
  const btVector3 ax = axis_[axis];
  const btVector3 negated = -ax;
  const btScalar error = info.fps * erp * a.error * btScalar(-1);
  const RowAt lower(info, row);
  if (a.state == Limit::Locked) {
    lower.angular(ax, negated);
    lower.rest(error, -SIMD_INFINITY, SIMD_INFINITY, cfm);
    ++row;
    return;
  }
  // Two one-sided rows: one keeps the angle above lo, one below hi. The
  // bounce stands in only where the velocity already carries the angle
  // back within the limit.
  const btScalar vel = m_rbA.getAngularVelocity().dot(ax) - m_rbB.getAngularVelocity().dot(ax);
  btScalar errorLo = error;
  if (errorLo - vel * erp > 0) {
    const btScalar bounce = -kBounce * vel;
    if (bounce > errorLo) errorLo = bounce;
  }
  btScalar errorHi = info.fps * erp * a.errorHi * btScalar(-1);
  if (errorHi - vel * erp < 0) {
    const btScalar bounce = -kBounce * vel;
    if (bounce < errorHi) errorHi = bounce;
  }
  lower.angular(ax, negated);
  lower.rest(errorLo, 0, SIMD_INFINITY, cfm);
  const RowAt upper(info, row + 1);
  upper.angular(ax, negated);
  upper.rest(errorHi, -SIMD_INFINITY, 0, cfm);
  row += 2;
}

void HitchConstraint::linearRow(const RowAt& out, int axis, const btVector3& relA, const btVector3& relB, bool split,
                                btScalar erp, btScalar cfm) const {
  const btVector3 ax = atA_.getBasis().getColumn(axis);
  btVector3 tmpA = relA.cross(ax);
  btVector3 tmpB = relB.cross(ax);
  if (split) {
    tmpA *= factA_;
    tmpB *= factB_;
  }
  const btScalar error = out.info.fps * erp * linearError_[axis] * btScalar(1);
  out.linear(ax, -ax);
  out.angular(tmpA, -tmpB);
  out.rest(error, -SIMD_INFINITY, SIMD_INFINITY, cfm);
}

}  // namespace engine::physics_detail
