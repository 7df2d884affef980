#pragma once
// SC_Inventory: an item list placed in the world (a box, a chest, a shop's stock, a barbershop's styles); its use
// opens it as an inventory window for the player's man, or fills it with the object he carries. SC_Inventory_Load:
// fills a sibling inventory from one of the player's saved lists, shared so that what goes in or out is saved.
// Per scene.

#include "characters/sc_man.hpp"
#include "engine/core/component.hpp"
#include "engine/data/reflect.hpp"
#include "missions_economy/class_inventory.hpp"
#include "world/class_use.hpp"

namespace TQ {

class SC_Inventory : public engine::Component
{
    KV_COMPONENT(SC_Inventory, engine::Component)
    KV_METHODS(KV_METHOD_AS(Use, void(ClassUse*, int, SC_Man*, ClassUse::EnumState)))

public:
    static constexpr const char* kOpenInventory = "Open_Inventory";
    static constexpr const char* kPickupToInventory = "Pickup_To_Inventory";
    static constexpr const char* kTakeFromInventory = "Take_From_Inventory";

    // the box opens as an inventory window when used
    bool open_inventory = false;
    // the player's own inventory opens beside it
    bool open_player_inventory = false;
    ClassInventory inventory;

    KV_FIELDS(SC_Inventory, open_inventory, open_player_inventory, inventory)

    void Use(ClassUse* record, int index, SC_Man* man, ClassUse::EnumState state);
};

class SC_Inventory_Load : public engine::Component
{
    KV_COMPONENT(SC_Inventory_Load, engine::Component)
    KV_METHODS(KV_METHOD(Load))

public:
    enum class EnumType : int
    {
        None = 0,
        Player = 1,
        Vehicle = 2,
        Wardrobe = 3,
        Chest = 4,
    };
    // the list is taken this long after the first frame, once the player's record is applied
    static constexpr float kLoadDelay = 0.01f;

    EnumType type = EnumType::None;

    KV_FIELDS(SC_Inventory_Load, type)

    void Start() override;
    void Load();
};

} // namespace TQ
