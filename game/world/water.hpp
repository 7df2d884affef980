#pragma once
// Declared ahead: the water effects of a world scene; they come with the world's own code. Per scene.

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace TQ {

class Water : public engine::Component
{
    KV_COMPONENT(Water, engine::Component)

public:
    // the one of the current scene, published when it is created
    static inline engine::Ref<Water> Instance;

    void Awake() override { Instance = this; }
};

} // namespace TQ
