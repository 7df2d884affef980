#pragma once
// SC_Rider: the vehicle side of a horse a man can ride: the saddle seat, the entry points and the owner; the horse
// on the same object walks by the vehicle's shared input, and the health the vehicle reports is the horse's. Per
// scene.

#include "engine/core/ref.hpp"
#include "world/sc_vehicle.hpp"

namespace TQ {

class SC_Animal;

class SC_Rider : public SC_Vehicle
{
    KV_COMPONENT(SC_Rider, SC_Vehicle)

public:
    // the root of the saddle seats; kept at the horse object's rotation
    engine::Ref<engine::Object> place_root;
    // the horse that carries the rider, taken from the same object when created
    engine::Ref<SC_Animal> script_animal;

    KV_FIELDS_DERIVED(SC_Rider, SC_Vehicle, place_root)

    void OnAwakeVehicle() override;
    void OnUpdateVehicle() override;
    // binds the horse (its movement input becomes the vehicle's when the horse has one)
    void SetAnimal(SC_Animal* animal);
    // the vehicle's owner rules, then the horse's reins go to the rider's hands or back onto the horse
    void SetDriveablePlace(SC_Man* man) override;
    int GetHealth() const override;
    int GetHealthMax() const override;
};

} // namespace TQ
