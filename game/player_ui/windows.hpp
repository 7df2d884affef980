#pragma once
// Declared ahead: the window manager; its windows come with the interface's own code. Per scene.

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace TQ {

class Windows : public engine::Component
{
    KV_COMPONENT(Windows, engine::Component)

public:
    // the one of the current scene, published when it is created
    static inline engine::Ref<Windows> Instance;

    void Awake() override { Instance = this; }
};

} // namespace TQ
