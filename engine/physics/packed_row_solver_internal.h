#pragma once

// The constraint solver the world steps with. It names Bullet types, so only
// sources in engine/physics include this.

#include <btBulletDynamicsCommon.h>

namespace engine::physics_detail {

// Bullet's sequential impulse solver whose rows (joint limits, contacts and
// their friction) are worked four floats at a time, to the bit as Bullet's
// own rows work them, and called straight from its iterations
// (packed_row_solver.cpp). Made while
// setSolverRowsThroughBullet is on, it keeps Bullet's rows.
class PackedRowSolver final : public btSequentialImpulseConstraintSolver {
 public:
  PackedRowSolver();

 protected:
  btScalar solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                        int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                        const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override;
  void convertJoints(btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info) override;
  void convertContacts(btPersistentManifold** manifolds, int numManifolds, const btContactSolverInfo& info) override;
  void convertBodies(btCollisionObject** bodies, int numBodies, const btContactSolverInfo& info) override;
  btScalar solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override;

 private:
  void convertRows(btSolverConstraint* rows, btTypedConstraint& c, int count, int idA, int idB,
                   const btContactSolverInfo& info);

  bool bulletRows_ = false;
  bool inOrder_ = false;  // each pool's order array numbers its rows in turn
};

// Bullet's btRigidBody::computeGyroscopicImpulseImplicit_Body, the same
// sums in the same order, worked out in line (packed_row_solver.cpp).
btVector3 gyroscopicImpulse(const btRigidBody& body, btScalar step);

}  // namespace engine::physics_detail
