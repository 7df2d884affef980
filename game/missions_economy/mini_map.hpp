#pragma once
// Declared ahead: the rotating minimap; it comes with the maps' own code. Per scene.

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace TQ {

class MiniMap : public engine::Component
{
    KV_COMPONENT(MiniMap, engine::Component)

public:
    // the one of the current scene, published when it is created
    static inline engine::Ref<MiniMap> Instance;

    void Awake() override { Instance = this; }
};

} // namespace TQ
