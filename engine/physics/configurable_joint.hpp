#pragma once
// A configurable joint: each of the six degrees of freedom (along and about the joint's x = axis,
// y = secondary axis and z = their cross product) is locked, limited or free, and position drives pull the
// joint's body towards a target offset with a spring and a damper.

#include "engine/physics/joint.hpp"

namespace engine {

enum class ConfigurableJointMotion
{
    Locked = 0,
    Limited = 1,
    Free = 2
};

class ConfigurableJoint : public Joint
{
    KV_COMPONENT(ConfigurableJoint, Joint)

public:
    const Vector3& SecondaryAxisValue() const { return secondary_axis; }
    void SetSecondaryAxis(const Vector3& value);

    // degrees of freedom: index 0 x, 1 y, 2 z
    ConfigurableJointMotion LinearMotion(int index) const;
    void SetLinearMotion(int index, ConfigurableJointMotion motion);
    ConfigurableJointMotion AngularMotion(int index) const;
    void SetAngularMotion(int index, ConfigurableJointMotion motion);

    // the distance a limited linear freedom may move either way (zero or more)
    const SoftJointLimit& LinearLimit() const { return linear_limit; }
    void SetLinearLimit(const SoftJointLimit& value);
    // degrees about x (low at most high, within -180..180) and either way about y and z (0..180)
    const SoftJointLimit& LowAngularXLimit() const { return low_angular_x_limit; }
    void SetLowAngularXLimit(const SoftJointLimit& value);
    const SoftJointLimit& HighAngularXLimit() const { return high_angular_x_limit; }
    void SetHighAngularXLimit(const SoftJointLimit& value);
    const SoftJointLimit& AngularYLimit() const { return angular_y_limit; }
    void SetAngularYLimit(const SoftJointLimit& value);
    const SoftJointLimit& AngularZLimit() const { return angular_z_limit; }
    void SetAngularZLimit(const SoftJointLimit& value);

    // position drives along x, y and z; spring and damper zero or more, maximum force above zero
    const JointDrive& Drive(int index) const;
    void SetDrive(int index, const JointDrive& drive);
    // where the drives pull the joint's anchor, as an offset from the connected anchor in the joint's axes
    const Vector3& TargetPosition() const { return target_position; }
    void SetTargetPosition(const Vector3& value);

    // the joint's anchor offset from the connected anchor, in the joint's axes
    Vector3 CurrentOffset() const;

    KV_FIELDS_DERIVED(ConfigurableJoint, Joint, secondary_axis, x_motion, y_motion, z_motion, angular_x_motion,
                      angular_y_motion, angular_z_motion, linear_limit, low_angular_x_limit, high_angular_x_limit,
                      angular_y_limit, angular_z_limit, x_drive, y_drive, z_drive, target_position)

protected:
    Vector3 SecondaryAxis() const override { return secondary_axis; }
    void Build(physics_internal::JointLink& link) const override;
    void Apply(physics_internal::JointLink& link) const override;

private:
    friend struct physics_internal::World;

    Vector3 secondary_axis{0.0f, 1.0f, 0.0f};
    ConfigurableJointMotion x_motion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion y_motion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion z_motion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angular_x_motion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angular_y_motion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angular_z_motion = ConfigurableJointMotion::Free;
    SoftJointLimit linear_limit;
    SoftJointLimit low_angular_x_limit;
    SoftJointLimit high_angular_x_limit;
    SoftJointLimit angular_y_limit;
    SoftJointLimit angular_z_limit;
    JointDrive x_drive;
    JointDrive y_drive;
    JointDrive z_drive;
    Vector3 target_position;
};

} // namespace engine
