#pragma once
// Declared ahead: the scene registry of a world scene (spawns, town areas, build controllers, jails); the rest of
// its registry comes with the world's own code. Per scene.

#include <vector>

#include "engine/assets/template.hpp"
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "world/sc_spawn.hpp"

namespace TQ {

class GameManager : public engine::Component
{
    KV_COMPONENT(GameManager, engine::Component)

public:
    // the one of the current scene, published when it is created
    static inline engine::Ref<GameManager> Instance;

    // the spawns in editor order; the player record's spawn index points into it
    std::vector<engine::Ref<SC_Spawn>> spawns;
    // the parent of the hub's explosion effects, "Container_Explosions", made under the registry when it is created
    engine::Ref<engine::Object> container_explosions;

    void Awake() override
    {
        Instance = this;
        container_explosions = engine::Object::Create("Container_Explosions", GetTransform());
    }

    KV_FIELDS(GameManager, spawns)
};

} // namespace TQ
