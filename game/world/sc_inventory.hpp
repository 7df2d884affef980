#pragma once
// SC_Inventory: an item list placed in the world (a box, a shop's stock, a barbershop's styles). The list is editor
// data of the scene; the box's use options come with the use of objects. Per scene.

#include "engine/core/component.hpp"
#include "missions_economy/class_inventory.hpp"

namespace TQ {

class SC_Inventory : public engine::Component
{
    KV_COMPONENT(SC_Inventory, engine::Component)

public:
    // the box opens as an inventory window when used
    bool open_inventory = false;
    // the player's own inventory opens beside it
    bool open_player_inventory = false;
    ClassInventory inventory;

    KV_FIELDS(SC_Inventory, open_inventory, open_player_inventory, inventory)
};

} // namespace TQ
