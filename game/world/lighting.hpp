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
    enum class EnumLightType : int
    {
        Environment = 0,
        Interior = 1,
    };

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

    // Declared ahead: makes the preset active (the presets come with the lighting's own code; until then no effect)
    void SwitchLight(EnumLightType type) { (void)type; }
};

} // namespace TQ
