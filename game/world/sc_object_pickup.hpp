#pragma once
// Declared ahead: a movable object that men carry, wear or store; it comes with the world's own code. Per scene.

#include "engine/core/component.hpp"
#include "missions_economy/class_inventory.hpp"

namespace TQ {

class SC_Object_Pickup : public engine::Component
{
    KV_COMPONENT(SC_Object_Pickup, engine::Component)

public:
    // the catalogue item the pickup stands for
    ClassInventory::ClassItem item;
    // dropped online, it becomes a networked pickup made by the master
    bool sync_drop = false;
};

} // namespace TQ
