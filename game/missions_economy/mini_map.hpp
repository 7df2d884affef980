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
    // 1 on foot, 0.7 in a vehicle (the player controller sets it)
    float scale = 1.0f;
    // the camera rig, which the minimap turns with (the rig sets it when it starts)
    engine::Ref<engine::Object> camera;

    // the minimap follows the object and shows its player marker exactly when one is given; no effect until the
    // minimap comes
    void SetPlayer(engine::Object* player) { (void)player; }
};

} // namespace TQ
