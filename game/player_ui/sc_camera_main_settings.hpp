#pragma once
// Declared ahead: the main camera's published pose (its world position and Euler rotation, written every frame by
// the camera rig's settings component); sound areas, markers and water areas read these instead of the camera.
// The component itself comes with the camera rig.

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace TQ {

class SC_Camera_Main_Settings : public engine::Component
{
    KV_COMPONENT(SC_Camera_Main_Settings, engine::Component)

public:
    static inline engine::Vector3 position;
    static inline engine::Vector3 rotation;
};

} // namespace TQ
