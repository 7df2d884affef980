#pragma once
// Declared ahead: anything a man gets into (horses, wagons); seats, driving and traffic life come with the world's
// own code. Per scene.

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
};

} // namespace TQ
