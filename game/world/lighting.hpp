#pragma once
// Declared ahead: the world scene's lighting object; its presets come with the world's own code. Per scene.

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace TQ {

class Lighting : public engine::Component
{
    KV_COMPONENT(Lighting, engine::Component)

public:
    // the one of the current scene, published when it is created
    static inline engine::Ref<Lighting> Instance;

    void Awake() override { Instance = this; }
};

} // namespace TQ
