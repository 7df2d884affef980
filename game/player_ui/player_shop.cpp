// Player: purchases (weapons, owned objects) and the staff's answer after a purchase or sale.

#include "characters/sc_weapon.hpp"
#include "core/game.hpp"
#include "core/library.hpp"
#include "player_ui/player.hpp"
#include "player_ui/sc_input_info_events.hpp"

namespace TQ {

namespace {

constexpr const char* kFunctionInventoryBoost = "INVENTORY_BOOST";
// how far the answering staff member turns to the player
constexpr float kStaffAnswerDistance = 5.0f;

} // namespace

// Walks the man's held weapons in list order and returns the first with this index, skipping empty
// references. Null means either no man or no such weapon.
SC_Weapon* Player::GetOwnedWeapon(int index) const
{
    const SC_Man* man = player.Get();
    if (man == nullptr) {
        return nullptr;
    }
    for (const engine::Ref<SC_Weapon>& held : man->weapon.weapons) {
        if (SC_Weapon* weapon = held.Get(); weapon != nullptr && weapon->index == index) {
            return weapon;
        }
    }
    return nullptr;
}

void Player::BuyWeapon(int index)
{
    SC_Man* man = player.Get();
    if (man == nullptr) {
        return;
    }
    man->AddWeapon(index, 0);
    // The weapon is already added here, so a missing HUD costs only the notice. The player's own
    // HUD reference is preferred, with the global instance as fallback.
    if (SC_Input* input = script_input.Get() != nullptr ? script_input.Get() : SC_Input::Instance.Get()) {
        if (SC_Input_Info_Events* events = input->info_events.Get()) {
            events->Add(Library::Get(LibraryCollection::Weapon, index));
        }
    }
}

void Player::LoadPlayerObject(const ClassInventory::ClassItem& item)
{
    const SO_Object_Info* entry = Library::Get(&item);
    if (entry == nullptr || entry->function != kFunctionInventoryBoost) {
        return;
    }
    // The boost goes into the record's inventory, not the man's. SetPlayer later assigns that
    // inventory to the man, which is how he gets it.
    ClassInventory& inventory = player_data.inventory;
    // Attributes are read by position: the first is capacity, the second weight. An entry with one
    // attribute improves capacity alone.
    if (!entry->attributes.empty()) {
        inventory.ImproveCapacity(entry->attributes[0].value);
    }
    if (entry->attributes.size() > 1) {
        inventory.ImproveWeight(entry->attributes[1].value);
    }
}

void Player::StaffServiceInteraction()
{
    const SC_Establishment* establishment = Game::GetEstablishment();
    SC_Man* man = player.Get();
    if (establishment == nullptr || man == nullptr) {
        return;
    }
    if (SC_Man* staff = establishment->GetStaff(0)) {
        staff->Interaction(SC_Man::EnumInteraction::Well, man, kStaffAnswerDistance);
    }
}

} // namespace TQ
