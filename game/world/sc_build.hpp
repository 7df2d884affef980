#pragma once
// Declared ahead: a building whose interior streams in and out, and the work site of buildings; they come with the
// world's own code, and until then loading the interior and its light have no effect. Per scene.

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/ref.hpp"
#include "missions_economy/sc_work.hpp"

namespace TQ {

class SC_Build_Controller;

class SC_Build : public engine::Component
{
    KV_COMPONENT(SC_Build, engine::Component)

public:
    // loads the building's interior
    void CreateInterior() {}
    void SwitchInteriorlight(bool on) { (void)on; }
    // the job of this building's controller (number `controller` of the scene registry); none below 1 or beyond
    // the registry's list
    SC_Work* GetWork() const;
    // this building's controller in the scene registry; none below 1 or beyond the registry's list
    SC_Build_Controller* GetController() const;

    // the number of this building's controller in the scene registry; below 1: none
    int controller = 0;
};

class SC_Build_Controller : public engine::Component
{
    KV_COMPONENT(SC_Build_Controller, engine::Component)

public:
    // where a vehicle bought in the building appears
    std::vector<engine::Ref<engine::Object>> vehicle_points;
    // the job of the work place
    engine::Ref<SC_Work> work;
};

} // namespace TQ
