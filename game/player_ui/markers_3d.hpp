#pragma once
// Declared ahead: the floating world markers; they come with the interface's own code. Per scene.

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace TQ {

class Markers_3D : public engine::Component
{
    KV_COMPONENT(Markers_3D, engine::Component)

public:
    // the one of the current scene, published when it is created
    static inline engine::Ref<Markers_3D> Instance;

    void Awake() override { Instance = this; }
};

} // namespace TQ
