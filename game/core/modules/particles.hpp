#pragma once
// Declared ahead: the pooled particle effects of the module library, addressed by index; they come with their own
// issue. Per scene.

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace M_Particles {

class Particles : public engine::Component
{
    KV_COMPONENT(Particles, engine::Component)

public:
    // the one of the current scene, published when it is created
    static inline engine::Ref<Particles> Instance;

    void Awake() override { Instance = this; }
};

} // namespace M_Particles
