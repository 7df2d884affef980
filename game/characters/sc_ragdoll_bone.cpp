#include "characters/sc_ragdoll_bone.hpp"

#include "characters/sc_ragdoll.hpp"

namespace TQ {

namespace {
// an explosion's force on one bone: the force over the bone count, times this
constexpr float kExplosionBoneFactor = 5.0f;
} // namespace

void SC_Ragdoll_Bone::OnCollisionEnter(const engine::Collision& collision)
{
    SC_Ragdoll* owner = ragdoll.Get();
    if (owner == nullptr || bone < 0 || bone >= owner->BoneCount()) {
        return;
    }
    owner->OnCollisionBone(collision, owner->bones[static_cast<std::size_t>(bone)]);
}

float SC_Ragdoll_Bone::CalculateForce(float force) const
{
    const SC_Ragdoll* owner = ragdoll.Get();
    if (owner == nullptr || owner->BoneCount() == 0) {
        return force;
    }
    return force / static_cast<float>(owner->BoneCount()) * kExplosionBoneFactor;
}

} // namespace TQ
