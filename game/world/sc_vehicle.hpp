#pragma once
// Declared ahead: anything a man gets into (horses, wagons); seats, driving and traffic life come with the world's
// own code. Per scene.

#include <vector>

#include "core/class_move.hpp"
#include "engine/core/component.hpp"

namespace TQ {

enum class EnumTrafficUnit : int
{
    Man = 0,
    BigVehicle = 1,
    SmallVehicle = 2,
};

class SC_Vehicle : public engine::Component
{
    KV_COMPONENT(SC_Vehicle, engine::Component)

public:
    // the catalogue Vehicle index it was created from
    int library_index = 0;
    // the speed levels and the input of the vehicle; its speed is the speed step
    ClassMove move;
    // the camera modes of the rig used while a man sits in it
    std::vector<int> cameras;
    int health_max = 100;
    // the traffic unit it counts as (a horse or a small cart is small, a wagon big)
    EnumTrafficUnit traffic_unit = EnumTrafficUnit::SmallVehicle;
    // its box (width, height, length) for the free-point test of a spawn
    engine::Vector3 size = engine::Vector3(1.5f, 2.0f, 3.0f);

    // the vehicle's values (a ridden animal's own); they come with the vehicles
    virtual int GetHealth() const { return 0; }
    virtual int GetHealthMax() const { return health_max; }
    virtual int GetStamina() const { return 0; }
    virtual int GetStaminaMax() const { return 0; }
};

} // namespace TQ
