/*
 * Fits a vehicle to an animal on the same object. Set-up, the frame update and seating run the
 * vehicle's own step first and then add the animal's or harness's part. Health is answered by the
 * animal while one is bound, and by the vehicle otherwise.
 */
#include "world/sc_rider.hpp"

#include "world/sc_animal.hpp"
#include "world/sc_harness.hpp"

namespace TQ {

void SC_Rider::OnAwakeVehicle()
{
    SC_Vehicle::OnAwakeVehicle();
    SetAnimal(GetComponent<SC_Animal>());
}

void SC_Rider::OnUpdateVehicle()
{
    SC_Vehicle::OnUpdateVehicle();
    if (script_animal.Get() != nullptr) {
        if (engine::Object* root = place_root.Get()) {
            root->transform.SetEulerAngles(GetTransform().EulerAngles());
        }
    }
}

void SC_Rider::SetAnimal(SC_Animal* animal)
{
    // the four-legged locomotion reads the vehicle's input once the animals bind it
    script_animal = animal;
}

void SC_Rider::SetDriveablePlace(SC_Man* man)
{
    SC_Vehicle::SetDriveablePlace(man);
    SC_Harness* harness = GetComponent<SC_Harness>();
    if (harness == nullptr) {
        return;
    }
    // Without a man both hands are null, and both sides are still passed on, so neither rein keeps
    // the hand of an earlier rider.
    engine::Transform* hand_l = man != nullptr ? man->Reins_L() : nullptr;
    engine::Transform* hand_r = man != nullptr ? man->Reins_R() : nullptr;
    harness->JoinReinLeft(hand_l != nullptr ? &hand_l->GetObject() : nullptr);
    harness->JoinReinRight(hand_r != nullptr ? &hand_r->GetObject() : nullptr);
}

int SC_Rider::GetHealth() const
{
    const SC_Animal* animal = script_animal.Get();
    return animal != nullptr ? animal->health : SC_Vehicle::GetHealth();
}

int SC_Rider::GetHealthMax() const
{
    const SC_Animal* animal = script_animal.Get();
    return animal != nullptr ? animal->health_max : SC_Vehicle::GetHealthMax();
}

} // namespace TQ
