#pragma once
// Declared ahead: the touch HUD (notifications, help windows, frame counter, chat box); it comes with the
// interface's own code. Per scene.

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace TQ {

class SC_Input : public engine::Component
{
    KV_COMPONENT(SC_Input, engine::Component)

public:
    // the one of the current scene, published when it is created
    static inline engine::Ref<SC_Input> Instance;

    // shows or hides the frame counter
    void ActivateFpsCounter(bool on) { (void)on; }

    void Awake() override { Instance = this; }
};

} // namespace TQ
