#pragma once

// The constraint a hitch joint between two bodies forms. It names Bullet
// types, so only sources in engine/physics include this.

#include <btBulletDynamicsCommon.h>

namespace engine::physics_detail {

// A fifth wheel: the two frames' origins held together and each angle
// between them (Bullet's y-x-z Euler angles of frame B in frame A) kept
// within -limit..limit. It gives the solver the rows Bullet's
// btGeneric6DofSpring2Constraint gives for that set-up (locked linear axes,
// angular limits, rotate order y-x-z, no motors, springs or bounce), with
// the same numbers worked out the same way, in the same order: three
// linear rows, and for each angle one row for an axis whose limits meet
// and two one-sided rows for one with room between them (hitch_constraint.cpp).
class HitchConstraint final : public btTypedConstraint {
 public:
  HitchConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA, const btTransform& frameB,
                  const btVector3& angularLimit);

  void buildJacobian() override {}
  void getInfo1(btConstraintInfo1* info) override;
  void getInfo2(btConstraintInfo2* info) override;
  // No parameter of Bullet's joint can be set on this one.
  void setParam(int, btScalar, int) override {}
  btScalar getParam(int, int) const override { return 0; }

 private:
  // Bullet's limit states: free (no row), locked (one row), limited (two).
  enum class Limit { Free, Locked, Ranged };
  struct Angle {
    btScalar lo = 0;
    btScalar hi = 0;
    Limit state = Limit::Free;
    btScalar error = 0;    // past lo
    btScalar errorHi = 0;  // past hi
  };
  struct RowAt;  // where getInfo2 writes a row
  static Limit limitOf(btScalar lo, btScalar hi);
  bool pastLimit(int axis) const;
  void angularRows(btConstraintInfo2& info, int& row, int axis, btScalar erp, btScalar cfm) const;
  void linearRow(const RowAt& out, int axis, const btVector3& relA, const btVector3& relB, bool split,
                 btScalar erp, btScalar cfm) const;

  btTransform frameA_;
  btTransform frameB_;
  btTransform atA_;  // frame A in the world, as of getInfo1
  btTransform atB_;
  btVector3 axis_[3];
  btScalar linearError_[3] = {0, 0, 0};
  Angle angle_[3];
  bool hasStaticBody_ = false;
  btScalar factA_ = 0.5f;
  btScalar factB_ = 0.5f;
};

}  // namespace engine::physics_detail
