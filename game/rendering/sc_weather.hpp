#pragma once
// Declared ahead: pushes the vegetation wind values into global shader values; it comes with the rendering effects. Per
// scene.

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace M_Weather {

class SC_Weather : public engine::Component
{
    KV_COMPONENT(SC_Weather, engine::Component)

public:
    // the one of the current scene, published when it is created
    static inline engine::Ref<SC_Weather> instance;

    void Awake() override { instance = this; }
};

} // namespace M_Weather
