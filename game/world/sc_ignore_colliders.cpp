/*
 * Makes one physics call per listed collider at Start, passing over empty references and the
 * object's own collider, which may itself be listed.
 */
#include "world/sc_ignore_colliders.hpp"

#include "engine/physics/physics.hpp"

namespace TQ {

void SC_Ignore_Colliders::Start()
{
    engine::Collider* own = GetComponent<engine::Collider>();
    if (own == nullptr) {
        return;
    }
    for (const auto& listed : colliders) {
        if (engine::Collider* other = listed.Get(); other != nullptr && other != own) {
            engine::Physics::IgnoreCollision(own, other, true);
        }
    }
}

} // namespace TQ
