#pragma once
// What the spawn of a vehicle reads of a catalogue Vehicle entry's template before creating it: whether it carries
// an SC_Vehicle (a component of that type or one derived from it), its traffic unit and its size.

#include "engine/core/math.hpp"
#include "world/sc_vehicle.hpp"

namespace engine {
class Template;
}

namespace TQ {

class VehicleTemplate
{
public:
    bool has_vehicle = false;
    EnumTrafficUnit traffic_unit = EnumTrafficUnit::SmallVehicle;
    engine::Vector3 size = engine::Vector3(1.5f, 2.0f, 3.0f);

    static VehicleTemplate Read(const engine::Template* prefab);
    // the template of variant 0 of entry index of the catalogue's collection Vehicle; no vehicle outside the list
    static VehicleTemplate Read(int index);
};

} // namespace TQ
