#pragma once
// Declared ahead: the scene registry of a world scene (spawns, town areas, build controllers, jails); the rest of
// its registry comes with the world's own code. Per scene.

#include <vector>

#include "engine/assets/template.hpp"
#include "engine/core/component.hpp"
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

    void Awake() override { Instance = this; }

    KV_FIELDS(GameManager, spawns)
};

} // namespace TQ
