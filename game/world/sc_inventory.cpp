/*
 * Carries out the use options of an item box, told apart by option name, and fills such a box from
 * the player's saved lists. Storing depends on the load type of the carried object: either its
 * item goes into the inventory and the object is destroyed, or the object itself goes into the
 * sibling SC_Cargo. Taking out works on that cargo alone.
 */
#include "world/sc_inventory.hpp"

#include "player_ui/player.hpp"
#include "player_ui/windows.hpp"
#include "world/sc_cargo.hpp"
#include "world/sc_object_pickup.hpp"

namespace TQ {

void SC_Inventory::Use(ClassUse* record, int index, SC_Man* man, ClassUse::EnumState state)
{
    (void)state;
    if (record == nullptr || man == nullptr || !record->HasOption(index)) {
        return;
    }
    const std::string& option = record->options[static_cast<std::size_t>(index)].name;
    if (option == kOpenInventory) {
        Player* player = Player::Instance.Get();
        // The windows belong to the player's interface, so a use by a man other than the player's
        // current one opens nothing.
        if (player == nullptr || player->GetPlayer() != man) {
            return;
        }
        if (open_player_inventory) {
            Windows::OpenInventory(Windows::EnumInventoryType::Move, {&player->player_data.inventory, &inventory});
        } else {
            Windows::OpenInventory(Windows::EnumInventoryType::Inventory, &inventory, 1.0f);
        }
        return;
    }
    if (option == kPickupToInventory) {
        SC_Object_Pickup* carried = man->GetPickUp();
        if (carried == nullptr || carried->inventory_item.collection == LibraryCollection::None) {
            return;
        }
        if (carried->load_type == SC_Object_Pickup::EnumLoadType::Inventory) {
            // The list gets an item of its own, since the pickup it is built from is destroyed
            // after a successful add.
            const auto item = std::make_shared<ClassInventory::ClassItem>(carried->inventory_item);
            // a refusal leaves the object in his hands (the list shows its warning)
            if (inventory.Add(item, true, true) == ClassInventory::EnumCheck::Successfull) {
                // The man lets go before the object is destroyed, so he is not left holding a
                // destroyed pickup.
                man->ResetPickupObject(carried);
                man->UseFinished();
                engine::Destroy(&carried->GetObject());
            }
        } else if (carried->load_type == SC_Object_Pickup::EnumLoadType::Cargo) {
            SC_Cargo* holder = GetComponent<SC_Cargo>();
            // Room is checked while he still holds the object; with a full or absent cargo he
            // simply keeps it.
            if (holder != nullptr && holder->cargo.CanAdd()) {
                man->ResetPickupObject(carried);
                man->UseFinished();
                holder->cargo.Add(carried);
            }
        }
        return;
    }
    if (option == kTakeFromInventory) {
        if (SC_Cargo* holder = GetComponent<SC_Cargo>()) {
            // An empty cargo yields null and his hands stay as they are.
            if (SC_Object_Pickup* taken = holder->cargo.TakeItemObject()) {
                man->PickupObject(taken);
            }
        }
    }
}

void SC_Inventory_Load::Start()
{
    // Load is called by name, so renaming the method means changing this string too.
    Invoke("Load", kLoadDelay);
}

void SC_Inventory_Load::Load()
{
    SC_Inventory* box = GetComponent<SC_Inventory>();
    Player* player = Player::Instance.Get();
    // There is no second attempt: without a box or player at this moment the inventory keeps what
    // it had.
    if (box == nullptr || player == nullptr) {
        return;
    }
    switch (type) {
    case EnumType::Player:
        box->inventory.Load(player->player_data.data.inventory);
        break;
    case EnumType::Wardrobe:
        box->inventory.Load(player->player_data.data.wardrobe_inventory);
        break;
    case EnumType::Chest:
        box->inventory.Load(player->player_data.data.chest_inventory);
        break;
    case EnumType::Vehicle:
        // the current vehicle's baggage; nothing without an owned vehicle
        if (PlayerData::Vehicle* record = player->player_data.GetCurrentVehicle()) {
            box->inventory.Load(record->Baggage());
        }
        break;
    case EnumType::None:
        break;
    }
}

} // namespace TQ
