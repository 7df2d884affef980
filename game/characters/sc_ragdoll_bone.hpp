#pragma once
// SC_Ragdoll_Bone: the collision relay the ragdoll puts on each bone object; it passes the bone's collisions to the
// ragdoll and gives a bone its share of an explosion. Added by the ragdoll's build; per scene.

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace TQ {

class SC_Ragdoll;

class SC_Ragdoll_Bone : public engine::Component
{
    KV_COMPONENT(SC_Ragdoll_Bone, engine::Component)

public:
    engine::Ref<SC_Ragdoll> ragdoll;
    // the bone's index in the ragdoll's table
    int bone = -1;

    void OnCollisionEnter(const engine::Collision& collision) override;
    // the share of an explosion force for this bone
    float CalculateForce(float force) const;
};

} // namespace TQ
