#pragma once
// The world scene's lighting object: the preview stages hide it while they are shown. Its outdoor and indoor
// presets come with the world's own code. Per scene.

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/ref.hpp"

namespace TQ {

class Lighting : public engine::Component
{
    KV_COMPONENT(Lighting, engine::Component)

public:
    // the one of the current scene, published when it is created
    static inline engine::Ref<Lighting> Instance;

    void Awake() override { Instance = this; }

    // shows or hides the lighting's object
    void Activate(bool activate)
    {
        if (GetObject().ActiveSelf() != activate) {
            GetObject().SetActive(activate);
        }
    }
};

} // namespace TQ
