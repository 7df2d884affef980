#pragma once
// A character joint, the joint of a ragdoll's limbs: the body twists about the joint's axis between a low and a
// high limit and swings within swing 1 about the swing axis and within swing 2 about the axis across both.
// (Bullet's six-degree joint holds these limits firmly where its cone-twist joint rebounds from them; the swing
// limits therefore bound each swing axis on its own, and swing 2 stays below 90 degrees.)

#include "engine/physics/joint.hpp"

namespace engine {

class CharacterJoint : public Joint
{
    KV_COMPONENT(CharacterJoint, Joint)

public:
    const Vector3& SwingAxis() const { return swing_axis; }
    void SetSwingAxis(const Vector3& value);
    // degrees; low at most high, both within -180..180
    const SoftJointLimit& LowTwistLimit() const { return low_twist_limit; }
    void SetLowTwistLimit(const SoftJointLimit& value);
    const SoftJointLimit& HighTwistLimit() const { return high_twist_limit; }
    void SetHighTwistLimit(const SoftJointLimit& value);
    // degrees, 0..180 (0 holds that swing still; swing 2 is held below 90)
    const SoftJointLimit& Swing1Limit() const { return swing1_limit; }
    void SetSwing1Limit(const SoftJointLimit& value);
    const SoftJointLimit& Swing2Limit() const { return swing2_limit; }
    void SetSwing2Limit(const SoftJointLimit& value);

    // the twist of the joint's body against the connected one from the rest pose, degrees
    float TwistAngle() const;

    KV_FIELDS_DERIVED(CharacterJoint, Joint, swing_axis, low_twist_limit, high_twist_limit, swing1_limit, swing2_limit)

protected:
    Vector3 SecondaryAxis() const override { return swing_axis; }
    int SecondaryColumn() const override { return 2; }
    void Build(physics_internal::JointLink& link) const override;
    void Apply(physics_internal::JointLink& link) const override;

private:
    Vector3 swing_axis{0.0f, 1.0f, 0.0f};
    SoftJointLimit low_twist_limit{-20.0f};
    SoftJointLimit high_twist_limit{70.0f};
    SoftJointLimit swing1_limit{40.0f};
    SoftJointLimit swing2_limit{40.0f};
};

} // namespace engine
