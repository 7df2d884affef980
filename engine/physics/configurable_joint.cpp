/*
 * Holds the settings of a joint with six degrees of freedom and turns them into a Bullet
 * constraint. Setters refuse unusable values with a warning, store good ones and tell the base
 * class through SettingsChanged, or through Changed for the secondary axis, which Apply does not
 * read. Build creates the constraint from the link's bodies and frames; Apply then writes motions,
 * limits and drives into it, so it needs a link that Build has filled. Fields are in degrees and
 * in the joint's own axes, and Apply converts them to Bullet's radians and signs.
 */
#include "engine/physics/configurable_joint.hpp"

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

// An index outside 0..2 picks the nearest axis rather than failing: -1 means x and 5 means z.
int Clamped(int index)
{
    return index < 0 ? 0 : (index > 2 ? 2 : index);
}

// Both ends of the range are allowed. NaN and infinity fail even when high is infinite, because
// isfinite is asked first.
bool Usable(const SoftJointLimit& limit, float low, float high)
{
    return std::isfinite(limit.limit) && limit.limit >= low && limit.limit <= high;
}

} // namespace

void ConfigurableJoint::SetSecondaryAxis(const Vector3& value)
{
    // The squared length is compared, so the shortest axis accepted is about 1e-6 long; shorter
    // ones give no dependable direction.
    if (!IsFinite(value) || value.SqrMagnitude() < 1e-12f) {
        Log::Warning("ConfigurableJoint on '" + GetObject().Name() + "': secondary axis " + ToString(value) +
                     " must be finite and not zero; it is refused");
        return;
    }
    secondary_axis = value;
    Changed();
}

ConfigurableJointMotion ConfigurableJoint::LinearMotion(int index) const
{
    const ConfigurableJointMotion motions[3] = {x_motion, y_motion, z_motion};
    return motions[Clamped(index)];
}

void ConfigurableJoint::SetLinearMotion(int index, ConfigurableJointMotion motion)
{
    // Pointers, not copies, so that the write below lands in the member itself.
    ConfigurableJointMotion* motions[3] = {&x_motion, &y_motion, &z_motion};
    *motions[Clamped(index)] = motion;
    SettingsChanged();
}

ConfigurableJointMotion ConfigurableJoint::AngularMotion(int index) const
{
    const ConfigurableJointMotion motions[3] = {angular_x_motion, angular_y_motion, angular_z_motion};
    return motions[Clamped(index)];
}

void ConfigurableJoint::SetAngularMotion(int index, ConfigurableJointMotion motion)
{
    ConfigurableJointMotion* motions[3] = {&angular_x_motion, &angular_y_motion, &angular_z_motion};
    *motions[Clamped(index)] = motion;
    SettingsChanged();
}

void ConfigurableJoint::SetLinearLimit(const SoftJointLimit& value)
{
    if (!Usable(value, 0.0f, Mathf::Infinity)) {
        Log::Warning("ConfigurableJoint on '" + GetObject().Name() + "': linear limit " + Number(value.limit) +
                     " must be zero or more and finite; it is refused");
        return;
    }
    linear_limit = value;
    SettingsChanged();
}

void ConfigurableJoint::SetLowAngularXLimit(const SoftJointLimit& value)
{
    // Only the range is checked, not the order against the high limit; Apply sorts the pair before
    // handing it to Bullet.
    if (!Usable(value, -180.0f, 180.0f)) {
        Log::Warning("ConfigurableJoint on '" + GetObject().Name() +
                     "': low angular x limit must lie within "
                     "-180..180; it is refused");
        return;
    }
    low_angular_x_limit = value;
    SettingsChanged();
}

void ConfigurableJoint::SetHighAngularXLimit(const SoftJointLimit& value)
{
    if (!Usable(value, -180.0f, 180.0f)) {
        Log::Warning("ConfigurableJoint on '" + GetObject().Name() +
                     "': high angular x limit must lie within "
                     "-180..180; it is refused");
        return;
    }
    high_angular_x_limit = value;
    SettingsChanged();
}

void ConfigurableJoint::SetAngularYLimit(const SoftJointLimit& value)
{
    // Values up to 180 are stored as given, yet Apply holds the y angle to 89 degrees.
    if (!Usable(value, 0.0f, 180.0f)) {
        Log::Warning("ConfigurableJoint on '" + GetObject().Name() +
                     "': angular y limit must lie within 0..180; "
                     "it is refused");
        return;
    }
    angular_y_limit = value;
    SettingsChanged();
}

void ConfigurableJoint::SetAngularZLimit(const SoftJointLimit& value)
{
    if (!Usable(value, 0.0f, 180.0f)) {
        Log::Warning("ConfigurableJoint on '" + GetObject().Name() +
                     "': angular z limit must lie within 0..180; "
                     "it is refused");
        return;
    }
    angular_z_limit = value;
    SettingsChanged();
}

const JointDrive& ConfigurableJoint::Drive(int index) const
{
    const JointDrive* drives[3] = {&x_drive, &y_drive, &z_drive};
    return *drives[Clamped(index)];
}

void ConfigurableJoint::SetDrive(int index, const JointDrive& drive)
{
    // An infinite maximum force is allowed and means a drive without a force limit. NaN needs its
    // own test, since the comparison with zero is false for it.
    if (!std::isfinite(drive.position_spring) || !std::isfinite(drive.position_damper) ||
        drive.position_spring < 0.0f || drive.position_damper < 0.0f || std::isnan(drive.maximum_force) ||
        drive.maximum_force <= 0.0f) {
        Log::Warning("ConfigurableJoint on '" + GetObject().Name() + "': drive " + std::to_string(index) +
                     " needs a finite spring and damper of zero or more and a maximum force above zero; refused");
        return;
    }
    JointDrive* drives[3] = {&x_drive, &y_drive, &z_drive};
    *drives[Clamped(index)] = drive;
    SettingsChanged();
}

void ConfigurableJoint::SetTargetPosition(const Vector3& value)
{
    if (!IsFinite(value)) {
        Log::Warning("ConfigurableJoint on '" + GetObject().Name() + "': target position " + ToString(value) +
                     " is not finite; it is refused");
        return;
    }
    target_position = value;
    SettingsChanged();
}

Vector3 ConfigurableJoint::CurrentOffset() const
{
    const JointLink* link = Link();
    // Without a link there are no bodies to measure, and the offset reads as zero.
    if (link == nullptr) {
        return Vector3::zero;
    }
    // Each frame is fixed to its body, so body pose times frame gives the anchor's pose in the
    // world.
    const btTransform fa = link->a->getWorldTransform() * link->frame_a;
    const btTransform fb = link->b->getWorldTransform() * link->frame_b;
    // The transpose of a rotation is its inverse, which turns the world difference into the
    // joint's axes. With anchors at (3, 0, 0) and (1, 0, 0) and the joint's x axis along world y,
    // its y axis along world -x, the difference (2, 0, 0) becomes (0, -2, 0).
    return physics_internal::FromBt(fa.getBasis().transpose() * (fa.getOrigin() - fb.getOrigin()));
}

void ConfigurableJoint::Build(JointLink& link) const
{
    // The rotation order makes y the middle angle, the one Bullet can only hold within a quarter
    // turn either way; the clamp on y in Apply depends on it.
    link.constraint =
        std::make_unique<btGeneric6DofSpring2Constraint>(*link.a, *link.b, link.frame_a, link.frame_b, RO_XYZ);
}

void ConfigurableJoint::Apply(JointLink& link) const
{
    // The cast is unchecked and relies on Build having made exactly this type.
    auto& c = static_cast<btGeneric6DofSpring2Constraint&>(*link.constraint);
    // Bullet measures the connected frame against the joint's: offsets and angles take
    // physics_internal::kBulletAngleSign
    const float reach = std::max(0.0f, linear_limit.limit);
    for (int i = 0; i < 3; ++i) {
        switch (LinearMotion(i)) {
        case ConfigurableJointMotion::Locked:
            // Equal bounds leave the axis no room to move.
            c.setLimit(i, 0, 0);
            break;
        case ConfigurableJointMotion::Limited:
            c.setLimit(i, -reach, reach);
            break;
        case ConfigurableJointMotion::Free:
            // Bullet reads a lower bound above the upper one as no limit at all.
            c.setLimit(i, 1, -1);
            break;
        }
        // drives without a force limit are Bullet's own springs; the others are pushed by the world each step
        const JointDrive& drive = Drive(i);
        // A locked axis gets no spring, nor does a drive whose spring and damper are both zero.
        const bool spring = !std::isfinite(drive.maximum_force) && LinearMotion(i) != ConfigurableJointMotion::Locked &&
                            (drive.position_spring > 0.0f || drive.position_damper > 0.0f);
        // Set in either case, so that a spring switched on by an earlier Apply goes off again when
        // the drive changes.
        c.enableSpring(i, spring);
        if (spring) {
            c.setStiffness(i, drive.position_spring);
            c.setDamping(i, drive.position_damper);
            c.setEquilibriumPoint(i, physics_internal::kBulletOffsetSign * target_position[i]);
        }
    }
    // Low is taken from the high limit because a negative sign mirrors the range: with a sign of
    // -1, limits of -20 and 70 degrees become -70 and 20.
    const float low_x =
        physics_internal::kBulletAngleSign * std::clamp(high_angular_x_limit.limit, -180.0f, 180.0f) * Mathf::Deg2Rad;
    const float high_x =
        physics_internal::kBulletAngleSign * std::clamp(low_angular_x_limit.limit, -180.0f, 180.0f) * Mathf::Deg2Rad;
    // Bullet's order of rotations holds y inside -90..90 degrees
    const float y = std::clamp(angular_y_limit.limit, 0.0f, 89.0f) * Mathf::Deg2Rad;
    const float z = std::clamp(angular_z_limit.limit, 0.0f, 180.0f) * Mathf::Deg2Rad;
    // Sorting keeps the x bounds in order whatever the sign. A reversed pair would otherwise leave
    // the axis free.
    const float limits[3][2] = {{std::min(low_x, high_x), std::max(low_x, high_x)}, {-y, y}, {-z, z}};
    for (int i = 0; i < 3; ++i) {
        switch (AngularMotion(i)) {
        case ConfigurableJointMotion::Locked:
            // Bullet numbers the angular axes 3 to 5, after the three linear ones.
            c.setLimit(3 + i, 0, 0);
            break;
        case ConfigurableJointMotion::Limited:
            c.setLimit(3 + i, limits[i][0], limits[i][1]);
            break;
        case ConfigurableJointMotion::Free:
            c.setLimit(3 + i, 1, -1);
            break;
        }
    }
    // A sleeping body would not react to new limits or targets until something else woke it.
    link.a->activate(true);
}

} // namespace engine
