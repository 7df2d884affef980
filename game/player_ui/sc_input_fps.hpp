#pragma once
// Declared ahead: the HUD's frame counter; it comes with the interface's own code. Per scene.

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace TQ {

class SC_Input_Fps : public engine::Component
{
    KV_COMPONENT(SC_Input_Fps, engine::Component)

public:
    // the one of the current scene, published when it is created
    static inline engine::Ref<SC_Input_Fps> Instance;

    void Awake() override { Instance = this; }
};

} // namespace TQ
