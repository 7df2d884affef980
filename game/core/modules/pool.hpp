#pragma once
// Declared ahead: the object pool of the module library (reusable objects by pool index, and distance streaming of
// recorded placements); it comes with its own issue. Per scene.

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/ref.hpp"

namespace M_Pool {

class Pool : public engine::Component
{
    KV_COMPONENT(Pool, engine::Component)

public:
    // declared ahead, taking nothing yet: an object of the pool at the world position and Euler angles (zero keeps
    // a reused object's own), under parent
    static engine::Transform* Create(int pool, const engine::Vector3& position, const engine::Vector3& rotation,
                                     engine::Transform* parent)
    {
        (void)pool, (void)position, (void)rotation, (void)parent;
        return nullptr;
    }
};

} // namespace M_Pool
