#pragma once
// SC_Look_To_Camera: turns its object to face away from the main camera each frame, keeping chosen Euler axes at 0.
// Per scene.

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/data/reflect.hpp"

namespace TQ {

class SC_Look_To_Camera : public engine::Component
{
    KV_COMPONENT(SC_Look_To_Camera, engine::Component)

public:
    // per axis, 0 keeps that Euler angle at 0
    engine::Vector3 axis = engine::Vector3(1, 1, 1);

    KV_FIELDS(SC_Look_To_Camera, axis)

    void Update() override;
};

} // namespace TQ
