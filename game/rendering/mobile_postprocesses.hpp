#pragma once
// Declared ahead: an older one-shader post-process effect of the main camera; it comes with the rendering effects. Per
// scene.

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace TQ {

class MobilePostprocesses : public engine::Component
{
    KV_COMPONENT(MobilePostprocesses, engine::Component)

public:
    // the one of the current scene, published when it is created
    static inline engine::Ref<MobilePostprocesses> Instance;

    void Awake() override { Instance = this; }
};

} // namespace TQ
