// SC_Man: getting into and out of vehicles. Getting in is an ordinary use of an entry's usable component: its start
// event records what the man enters (GettingVehicle), the animation may throw the present occupant out and the use
// event seats him (SC_Vehicle::Use). Getting out runs option 0 of entry 0 from its step 2.
#include "characters/sc_man.hpp"

#include "world/class_use.hpp"
#include "world/sc_vehicle.hpp"

namespace TQ {

namespace {

// the push given to a man thrown out of his seat, along the entry's exit direction
constexpr float kThrowForce = 500.0f;
constexpr float kIrritatedDistance = 10.0f;
// the step of the exit's option at which getting out begins
constexpr int kExitStep = 2;

} // namespace

int SC_Man::ClassVehicle::GetPlaceIndex() const
{
    return vehicle.Get() != nullptr && place >= 0 ? place : 0;
}

void SC_Man::GettingVehicle(SC_Vehicle* target, int place, int door_place)
{
    vehicle.get_vehicle = target;
    vehicle.get_place = place;
    vehicle.get_door_place = door_place;
    const SC_Man* occupant = target != nullptr && target->HasPlace(place)
                                 ? target->places[static_cast<std::size_t>(place)].man.Get()
                                 : nullptr;
    SetAnimCondition(occupant != nullptr && occupant != this ? 1 : 0);
}

void SC_Man::CancelGettingVehicle()
{
    vehicle.ResetGetVehicle();
    if (IsUse()) {
        UseFinished();
    }
}

void SC_Man::ExitVehicle()
{
    SC_Vehicle* seat_vehicle = vehicle.vehicle.Get();
    if (seat_vehicle == nullptr || vehicle.place < 0) {
        return;
    }
    if (TQ::ClassUse* exit = seat_vehicle->DoorUse(0)) {
        UseObject(exit, 0, kExitStep);
    }
}

void SC_Man::ExitVehicleForce(const engine::Vector3& direction)
{
    if (vehicle.vehicle.Get() == nullptr || vehicle.place < 0) {
        return;
    }
    const float length = direction.Magnitude();
    const engine::Vector3 local = length > 1e-5f ? direction / length : engine::Vector3::zero;
    const engine::Vector3 world = GetTransform().TransformDirection(local);
    RagDollForce(world * kThrowForce, true, SC_Ragdoll::ClassBone::EnumMask::Upper_Body);
    Interaction(EnumInteraction::Irritated, nullptr, kIrritatedDistance);
}

void SC_Man::UseVehicleInvoke(SC_Vehicle* target, int place)
{
    vehicle.vehicle = target;
    vehicle.current_vehicle = target;
    vehicle.place = place;
}

void SC_Man::ThrowVehicleMan()
{
    SC_Vehicle* target = vehicle.get_vehicle.Get();
    if (target == nullptr || !target->HasPlace(vehicle.get_place) || !target->HasDoorPlace(vehicle.get_door_place)) {
        return;
    }
    SC_Man* occupant = target->places[static_cast<std::size_t>(vehicle.get_place)].man.Get();
    if (occupant != nullptr && occupant != this) {
        occupant->ExitVehicleForce(
            target->door_places[static_cast<std::size_t>(vehicle.get_door_place)].force_exit_direction);
    }
}

} // namespace TQ
