#pragma once
// Declared ahead: the HUD's chat box; it comes with the interface's own code. Per scene.

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace TQ {

class SC_Input_Chat : public engine::Component
{
    KV_COMPONENT(SC_Input_Chat, engine::Component)

public:
    // the one of the current scene, published when it is created
    static inline engine::Ref<SC_Input_Chat> Instance;

    void Awake() override { Instance = this; }
};

} // namespace TQ
