// The vehicle's part in the traffic: leaving it, joining it after a delay, and its random colour.

#include "world/material_variations.hpp"
#include "world/sc_vehicle.hpp"

namespace TQ {

void SC_Vehicle::OutsideTraffic()
{
    for (const ClassPlace& place : places) {
        if (SC_Man* man = place.man.Get()) {
            man->OutsideTraffic();
        }
    }
}

void SC_Vehicle::InTrafficTime(float time)
{
    StartCoroutine(TrafficTimer(time));
}

engine::Routine SC_Vehicle::TrafficTimer(float time)
{
    co_await engine::WaitForSeconds{time};
    in_traffic = true;
}

void SC_Vehicle::RandomColor()
{
    if (material_variations* variations = GetObject().GetComponent<material_variations>()) {
        variations->SetRandom();
    }
}

} // namespace TQ
