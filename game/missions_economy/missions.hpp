#pragma once
// Declared ahead: the mission manager; it comes with the missions' own code. Per scene.

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace TQ {

class Missions : public engine::Component
{
    KV_COMPONENT(Missions, engine::Component)

public:
    // the one of the current scene, published when it is created
    static inline engine::Ref<Missions> Instance;

    void Awake() override { Instance = this; }
};

} // namespace TQ
