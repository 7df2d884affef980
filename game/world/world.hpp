#pragma once
// Declared ahead: the population manager of a world scene; the traffic and population come with the world's own code.
// Per scene.

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace TQ {

class World : public engine::Component
{
    KV_COMPONENT(World, engine::Component)

public:
    // the one of the current scene, published when it is created
    static inline engine::Ref<World> Instance;

    void Awake() override { Instance = this; }
    // starts the traffic and the population around the player again (after a spawn); no effect until they come
    void RestartTraffic() {}
};

} // namespace TQ
