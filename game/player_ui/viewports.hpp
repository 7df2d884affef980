#pragma once
// Declared ahead: the 3D preview stages of the menus; they come with the interface's own code. Per scene.

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace TQ {

class Viewports : public engine::Component
{
    KV_COMPONENT(Viewports, engine::Component)

public:
    // the one of the current scene, published when it is created
    static inline engine::Ref<Viewports> Instance;

    void Awake() override { Instance = this; }
};

} // namespace TQ
