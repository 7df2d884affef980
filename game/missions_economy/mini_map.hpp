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
    // the object the minimap centres on, and its scale (1 on foot, 0.7 in a vehicle); no effect until the map comes
    void SetTarget(engine::Object* target) { (void)target; }
    void SetScale(float value) { (void)value; }
};

} // namespace TQ
