#pragma once
// SC_Cargo: makes a scene object a holder of loose objects (a rack, a wagon's bed, a worn basket) through the cargo
// it owns; its use handler loads the object a man carries or hands him the last one loaded. Per scene.

#include "characters/sc_man.hpp"
#include "engine/core/component.hpp"
#include "engine/data/reflect.hpp"
#include "missions_economy/class_cargo.hpp"
#include "world/class_use.hpp"

namespace TQ {

class SC_Cargo : public engine::Component
{
    KV_COMPONENT(SC_Cargo, engine::Component)
    KV_METHODS(KV_METHOD_AS(Use, void(ClassUse*, int, SC_Man*, ClassUse::EnumState)))

public:
    static constexpr const char* kPickupToInventory = "Pickup_To_Inventory";
    static constexpr const char* kTakeFromInventory = "Take_From_Inventory";

    ClassCargo cargo;

    KV_FIELDS(SC_Cargo, cargo)

    void Awake() override;
    void Use(ClassUse* record, int index, SC_Man* man, ClassUse::EnumState state);
};

} // namespace TQ
