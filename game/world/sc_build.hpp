#pragma once
// Declared ahead: a building whose interior streams in and out, and the work site of buildings; they come with the
// world's own code, and until then the calls below have no effect. Per scene.

#include "engine/core/component.hpp"

namespace TQ {

class SC_Build : public engine::Component
{
    KV_COMPONENT(SC_Build, engine::Component)

public:
    // loads the building's interior
    void CreateInterior() {}
    void SwitchInteriorlight(bool on) { (void)on; }
};

class SC_Build_Controller : public engine::Component
{
    KV_COMPONENT(SC_Build_Controller, engine::Component)
};

} // namespace TQ
