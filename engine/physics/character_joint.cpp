/*
 * Holds two bodies together at a point and limits their relative rotation through a Bullet
 * six-degree constraint. Build creates the constraint from the link's bodies and frames, and Apply
 * then writes the limits into it, so Build has to come first. The limit setters call
 * SettingsChanged, while the swing axis, which Apply never reads, calls Changed. Apply sorts and
 * clamps the stored limits itself, without relying on the setters' checks.
 */
#include "engine/physics/character_joint.hpp"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/physics/internal/number.hpp"
#include "engine/physics/internal/world.hpp"

namespace engine {

using physics_internal::Number;

using physics_internal::JointLink;

namespace {

// Both ends of the range count as usable, NaN and infinity do not. Bounciness is not looked at
// here; Apply clamps it.
bool Usable(const SoftJointLimit& limit, float low, float high)
{
    return std::isfinite(limit.limit) && limit.limit >= low && limit.limit <= high;
}

} // namespace

void CharacterJoint::SetSwingAxis(const Vector3& value)
{
    // A squared length below 1e-12 means a length below one millionth, too short to give a
    // dependable direction.
    if (!IsFinite(value) || value.SqrMagnitude() < 1e-12f) {
        Log::Warning("CharacterJoint on '" + GetObject().Name() + "': swing axis " + ToString(value) +
                     " must be finite and not zero; it is refused");
        return;
    }
    swing_axis = value;
    Changed();
}

void CharacterJoint::SetLowTwistLimit(const SoftJointLimit& value)
{
    // The check is against the stored high limit, so the order of calls matters when moving the
    // whole range: going from -20..70 to 80..100 needs the high limit set first, or 80 is refused
    // for being above 70.
    if (!Usable(value, -180.0f, 180.0f) || value.limit > high_twist_limit.limit) {
        Log::Warning("CharacterJoint on '" + GetObject().Name() + "': low twist limit " + Number(value.limit) +
                     " must lie within -180..180 and not above the high one; it is refused");
        return;
    }
    low_twist_limit = value;
    SettingsChanged();
}

void CharacterJoint::SetHighTwistLimit(const SoftJointLimit& value)
{
    // Moving the range downwards needs the opposite order: from -20..70 to -60..-30, the low limit
    // has to go first.
    if (!Usable(value, -180.0f, 180.0f) || value.limit < low_twist_limit.limit) {
        Log::Warning("CharacterJoint on '" + GetObject().Name() + "': high twist limit " + Number(value.limit) +
                     " must lie within -180..180 and not below the low one; refused");
        return;
    }
    high_twist_limit = value;
    SettingsChanged();
}

void CharacterJoint::SetSwing1Limit(const SoftJointLimit& value)
{
    if (!Usable(value, 0.0f, 180.0f)) {
        Log::Warning("CharacterJoint on '" + GetObject().Name() + "': swing 1 limit " + Number(value.limit) +
                     " must lie within 0..180; it is refused");
        return;
    }
    swing1_limit = value;
    SettingsChanged();
}

void CharacterJoint::SetSwing2Limit(const SoftJointLimit& value)
{
    if (!Usable(value, 0.0f, 180.0f)) {
        Log::Warning("CharacterJoint on '" + GetObject().Name() + "': swing 2 limit " + Number(value.limit) +
                     " must lie within 0..180; it is refused");
        return;
    }
    swing2_limit = value;
    SettingsChanged();
}

float CharacterJoint::TwistAngle() const
{
    const JointLink* link = Link();
    // Without a link there is no angle to measure, and the result is 0, the same as at rest.
    return link != nullptr ? physics_internal::JointTwistDegrees(*link) : 0.0f;
}

void CharacterJoint::Build(JointLink& link) const
{
    // The rotation order RO_XYZ makes y the middle angle, which is why swing 2, about y, is the
    // one Apply keeps below 90 degrees.
    link.constraint =
        std::make_unique<btGeneric6DofSpring2Constraint>(*link.a, *link.b, link.frame_a, link.frame_b, RO_XYZ);
}

void CharacterJoint::Apply(JointLink& link) const
{
    // The cast is unchecked and holds because Build makes exactly this constraint type.
    auto& c = static_cast<btGeneric6DofSpring2Constraint&>(*link.constraint);
    // Equal lower and upper limits lock the three linear axes, so the anchor points cannot drift
    // apart.
    c.setLinearLowerLimit(btVector3(0, 0, 0));
    c.setLinearUpperLimit(btVector3(0, 0, 0));
    // the twist about the frame's x (data may hold the limits out of order: they are sorted here)
    const float low = std::clamp(std::min(low_twist_limit.limit, high_twist_limit.limit), -180.0f, 180.0f);
    const float high = std::clamp(std::max(low_twist_limit.limit, high_twist_limit.limit), -180.0f, 180.0f);
    const float a = physics_internal::kBulletAngleSign * low * Mathf::Deg2Rad;
    const float b = physics_internal::kBulletAngleSign * high * Mathf::Deg2Rad;
    // Indices 3, 4 and 5 are the rotations about x, y and z. A negative angle sign turns -20..70
    // into 20..-70, so the ends are ordered again; Bullet treats a lower limit above the upper one
    // as a free axis.
    c.setLimit(3, std::min(a, b), std::max(a, b));
    // swing 1 about the swing axis (the frame's z), swing 2 about the frame's y, which Bullet's order of rotations
    // holds within 90 degrees; a limit of 0 holds that swing still
    const float swing2 = std::clamp(swing2_limit.limit, 0.0f, 89.0f) * Mathf::Deg2Rad;
    const float swing1 = std::clamp(swing1_limit.limit, 0.0f, 180.0f) * Mathf::Deg2Rad;
    // Swing ranges are symmetric about zero, so they need no angle sign. A stored swing 2 of 120
    // passes its setter but acts as 89 here.
    c.setLimit(4, -swing2, swing2);
    c.setLimit(5, -swing1, swing1);
    // Bullet keeps one bounce value per axis, so the twist uses the low limit's for both ends.
    c.setBounce(3, std::clamp(low_twist_limit.bounciness, 0.0f, 1.0f));
    c.setBounce(5, std::clamp(swing1_limit.bounciness, 0.0f, 1.0f));
    c.setBounce(4, std::clamp(swing2_limit.bounciness, 0.0f, 1.0f));
    // A sleeping body is not simulated, so new limits would show no effect until something else
    // woke it.
    link.a->activate(true);
}

} // namespace engine
