#pragma once
// A fixed joint: the two bodies keep the pose they had against each other when the joint was built.

#include "engine/physics/joint.hpp"

namespace engine {

class FixedJoint : public Joint
{
    KV_COMPONENT(FixedJoint, Joint)

public:
    KV_FIELDS_DERIVED(FixedJoint, Joint)

protected:
    void Build(physics_internal::JointLink& link) const override;
    void Apply(physics_internal::JointLink& link) const override;
};

} // namespace engine
