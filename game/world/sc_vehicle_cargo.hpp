#pragma once
// SC_Vehicle_Cargo: the loose load of a vehicle (sacks and crates on a wagon's bed) that falls off when the vehicle
// overturns. Per scene.

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"

namespace TQ {

class SC_Vehicle_Cargo : public engine::Component
{
    KV_COMPONENT(SC_Vehicle_Cargo, engine::Component)

public:
    // the transform whose children are the loose objects of the load
    engine::Ref<engine::Object> dynamic;

    KV_FIELDS(SC_Vehicle_Cargo, dynamic)

    // every loose object is let go into the world (swept by the hub when far away); the load group goes
    void PhysicsOn();
};

} // namespace TQ
