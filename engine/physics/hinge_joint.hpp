#pragma once
// A hinge: the bodies turn about the joint's axis only, optionally within limits, pulled by a spring towards a
// target angle or turned by a motor.

#include "engine/physics/joint.hpp"

namespace engine {

class HingeJoint : public Joint
{
    KV_COMPONENT(HingeJoint, Joint)

public:
    bool UseLimits() const { return use_limits; }
    void SetUseLimits(bool value);
    const JointLimits& Limits() const { return limits; }
    // min at most max, both within -180..180 degrees
    void SetLimits(const JointLimits& value);
    bool UseSpring() const { return use_spring; }
    void SetUseSpring(bool value);
    const JointSpring& Spring() const { return spring; }
    void SetSpring(const JointSpring& value);
    bool UseMotor() const { return use_motor; }
    void SetUseMotor(bool value);
    const JointMotor& Motor() const { return motor; }
    void SetMotor(const JointMotor& value);

    // the joint's body turned against the connected one from the rest pose, degrees; 0 while not linked
    float Angle() const;
    // degrees per second about the axis
    float Velocity() const;

    KV_FIELDS_DERIVED(HingeJoint, Joint, use_limits, limits, use_spring, spring, use_motor, motor)

protected:
    void Build(physics_internal::JointLink& link) const override;
    void Apply(physics_internal::JointLink& link) const override;

private:
    bool use_limits = false;
    JointLimits limits;
    bool use_spring = false;
    JointSpring spring;
    bool use_motor = false;
    JointMotor motor;
};

} // namespace engine
