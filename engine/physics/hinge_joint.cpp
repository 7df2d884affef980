/*
 * Models a one-axis joint on Bullet's six-degree spring constraint: the three offsets and two of
 * the angles are locked, and the remaining angle, index 3, takes the limits, spring and motor.
 * Setters store a value, after a check for the struct settings, and report it through
 * SettingsChanged, which asks for no rebuild. Build must have made the constraint before Apply
 * writes the stored settings into it. Angles are degrees in the fields and radians in Bullet.
 */
#include "engine/physics/hinge_joint.hpp"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/physics/internal/number.hpp"
#include "engine/physics/internal/world.hpp"

namespace engine {

using physics_internal::Number;

using physics_internal::JointLink;

namespace {

float Radians(float degrees)
{
    return degrees * Mathf::Deg2Rad;
}

} // namespace

void HingeJoint::SetUseLimits(bool value)
{
    use_limits = value;
    SettingsChanged();
}

void HingeJoint::SetLimits(const JointLimits& value)
{
    // NaN makes every comparison false, so the finite tests are what stops it. A refused value
    // leaves the old limits whole; min equal to max passes, and 30..30 holds the hinge at 30
    // degrees.
    if (!std::isfinite(value.min) || !std::isfinite(value.max) || value.min > value.max || value.min < -180.0f ||
        value.max > 180.0f) {
        Log::Warning("HingeJoint on '" + GetObject().Name() + "': limits " + Number(value.min) + ".." +
                     Number(value.max) + " must be finite, min at most max, within -180..180; refused");
        return;
    }
    limits = value;
    SettingsChanged();
}

void HingeJoint::SetUseSpring(bool value)
{
    use_spring = value;
    SettingsChanged();
}

void HingeJoint::SetSpring(const JointSpring& value)
{
    if (!std::isfinite(value.spring) || !std::isfinite(value.damper) || !std::isfinite(value.target_position) ||
        value.spring < 0.0f || value.damper < 0.0f) {
        Log::Warning("HingeJoint on '" + GetObject().Name() +
                     "': the spring must be finite, spring and damper zero "
                     "or more; refused");
        return;
    }
    spring = value;
    SettingsChanged();
}

void HingeJoint::SetUseMotor(bool value)
{
    use_motor = value;
    SettingsChanged();
}

void HingeJoint::SetMotor(const JointMotor& value)
{
    if (!std::isfinite(value.target_velocity) || !std::isfinite(value.force) || value.force < 0.0f) {
        Log::Warning("HingeJoint on '" + GetObject().Name() +
                     "': the motor must be finite with a force of zero or "
                     "more; refused");
        return;
    }
    motor = value;
    SettingsChanged();
}

float HingeJoint::Angle() const
{
    const JointLink* link = Link();
    return link != nullptr ? physics_internal::JointTwistDegrees(*link) : 0.0f;
}

float HingeJoint::Velocity() const
{
    const JointLink* link = Link();
    if (link == nullptr) {
        return 0.0f;
    }
    // frame_a is relative to body a, so the product is the joint's frame in the world and column 0
    // its hinge axis. With a spinning at 3 rad/s about it and b at 1, the result is 2 rad/s, about
    // 114.6 degrees per second.
    const btVector3 axis_world = (link->a->getWorldTransform() * link->frame_a).getBasis().getColumn(0);
    return (link->a->getAngularVelocity() - link->b->getAngularVelocity()).dot(axis_world) * Mathf::Rad2Deg;
}

void HingeJoint::Build(JointLink& link) const
{
    link.constraint =
        std::make_unique<btGeneric6DofSpring2Constraint>(*link.a, *link.b, link.frame_a, link.frame_b, RO_XYZ);
}

void HingeJoint::Apply(JointLink& link) const
{
    auto& c = static_cast<btGeneric6DofSpring2Constraint&>(*link.constraint);
    // Bullet measures the connected body against the joint's: its angles are the joint's with
    // physics_internal::kBulletAngleSign
    c.setLinearLowerLimit(btVector3(0, 0, 0));
    c.setLinearUpperLimit(btVector3(0, 0, 0));
    // Equal lower and upper limits lock an axis; indices 0 to 2 are offsets, 3 to 5 angles.
    c.setLimit(4, 0, 0);
    c.setLimit(5, 0, 0);
    if (use_limits) {
        const float a = physics_internal::kBulletAngleSign * Radians(limits.min);
        const float b = physics_internal::kBulletAngleSign * Radians(limits.max);
        // Bullet treats a lower limit above the upper as no limit, so the pair is ordered again in
        // case the sign constant swaps it. The else branch uses 1, -1 to free the angle.
        c.setLimit(3, std::min(a, b), std::max(a, b));
        c.setBounce(3, std::clamp(limits.bounciness, 0.0f, 1.0f));
    } else {
        c.setLimit(3, 1, -1);
    }
    c.enableSpring(3, use_spring);
    if (use_spring) {
        c.setStiffness(3, spring.spring);
        c.setDamping(3, spring.damper);
        c.setEquilibriumPoint(3, physics_internal::kBulletAngleSign * Radians(spring.target_position));
    }
    c.enableMotor(3, use_motor);
    if (use_motor) {
        c.setTargetVelocity(3, physics_internal::kBulletAngleSign * Radians(motor.target_velocity));
        c.setMaxMotorForce(3, motor.force);
    }
    // A sleeping body is not simulated, so new settings would have no effect on it until something
    // else woke it.
    link.a->activate(true);
}

} // namespace engine
