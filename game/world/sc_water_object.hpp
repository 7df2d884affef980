#pragma once
// Declared ahead: the in-water and under-water test of a body; it stays dry until the water effects come. Per scene.

#include "engine/core/component.hpp"

namespace TQ {

class SC_Water_Object : public engine::Component
{
    KV_COMPONENT(SC_Water_Object, engine::Component)

public:
    bool in_water = false;
    bool under_water = false;

    // detection on (on foot) or off (seated)
    void Activate(bool value) { (void)value; }
};

} // namespace TQ
