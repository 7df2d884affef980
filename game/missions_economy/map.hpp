#pragma once
// Declared ahead: the full-screen world map; it comes with the maps' own code. Per scene.

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace TQ {

class Map : public engine::Component
{
    KV_COMPONENT(Map, engine::Component)

public:
    // the one of the current scene, published when it is created
    static inline engine::Ref<Map> Instance;

    void Awake() override { Instance = this; }

    // the camera rig, on which the map centres when it opens (the rig sets it when it starts)
    engine::Ref<engine::Object> camera;
};

} // namespace TQ
