/*
 * Joins two bodies with Bullet's fixed constraint, which gets both frames in Build and leaves
 * Apply no settings to write.
 */
#include "engine/physics/fixed_joint.hpp"

#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>

#include "engine/physics/internal/world.hpp"

namespace engine {

void FixedJoint::Build(physics_internal::JointLink& link) const
{
    link.constraint = std::make_unique<btFixedConstraint>(*link.a, *link.b, link.frame_a, link.frame_b);
}

void FixedJoint::Apply(physics_internal::JointLink&) const
{
}

} // namespace engine
