#pragma once
// How the population hands a created unit its route and target: through the brain's and the animal's steering
// operations where the unit's types have them (the role brains and the wildlife brain give them), and not at all
// where they do not, so that the population works with whichever units the build holds.

#include <memory>

#include "engine/core/math.hpp"
#include "engine/core/transform.hpp"
#include "world/class_traffic_point.hpp"

namespace TQ::PopulationCalls {

// the brain walks from this node of the pedestrian graph
template <class Brain> void SetPoint(Brain* brain, const std::shared_ptr<ClassTrafficPoint>& node)
{
    if constexpr (requires { brain->SetPoint(node); }) {
        if (brain != nullptr) {
            brain->SetPoint(node);
        }
    }
}

// the brain drives from this node of the vehicle graph at the speed level
template <class Brain>
void SetVehiclePoint(Brain* brain, const std::shared_ptr<ClassTrafficPoint>& node, int speed_level)
{
    if (brain == nullptr) {
        return;
    }
    if constexpr (requires { brain->SetVehiclePoint(node); }) {
        brain->SetVehiclePoint(node);
    }
    if constexpr (requires { brain->SetVehicleParams(speed_level); }) {
        brain->SetVehicleParams(speed_level);
    }
}

// the brain heads for the transform
template <class Brain> void SetTargetPoint(Brain* brain, engine::Transform* target)
{
    if (brain == nullptr || target == nullptr) {
        return;
    }
    if constexpr (requires { brain->SetTargetPoint(target); }) {
        brain->SetTargetPoint(target);
    } else if constexpr (requires { brain->SetTargetPoint(target->Position()); }) {
        brain->SetTargetPoint(target->Position());
    }
}

// A man just created takes the vehicle's driver seat: his side at once, the seat's with his delayed seat check
// when he starts (a man already seated there would be taken out by a second seating).
template <class Vehicle, class Man> void SeatDriver(Vehicle& vehicle, Man& man)
{
    if (vehicle.HasPlace(vehicle.driveable_place)) {
        man.UseVehicle(&vehicle, vehicle.driveable_place);
    }
}

// the animal's home and home range
template <class Animal> void SetHome(Animal* animal, engine::Transform* home, int radius)
{
    if constexpr (requires { animal->SetHome(home, radius); }) {
        if (animal != nullptr) {
            animal->SetHome(home, radius);
        }
    }
}

} // namespace TQ::PopulationCalls
