/*
 * The round menu's current_element is used directly as an index into the man's weapon list, so
 * slots and weapons must keep the same order. Activate fills the menu, Select shows the attributes
 * of the chosen slot and DeActivate equips it, each fetching the player's man afresh.
 */
#include "player_ui/sc_window_weapon.hpp"

#include <vector>

#include "characters/sc_man.hpp"
#include "characters/sc_weapon.hpp"
#include "core/library.hpp"
#include "player_ui/player.hpp"

namespace TQ {

namespace {

SC_Man* PlayerMan()
{
    const Player* player = Player::Instance.Get();
    return player != nullptr ? player->GetPlayer() : nullptr;
}

} // namespace

void SC_Window_Weapon::Activate()
{
    SC_UI_Round_Menu* menu = round_menu.Get();
    const SC_Man* man = PlayerMan();
    if (menu == nullptr || man == nullptr) {
        return;
    }
    std::vector<SC_Weapon*> weapons;
    for (const auto& weapon : man->weapon.weapons) {
        // Empty references are passed on as null instead of being skipped: in a list of A, none, B
        // the weapon B must stay at slot 2 to match its index.
        weapons.push_back(weapon.Get());
    }
    menu->Load(weapons, man->GetCurrentWeaponIndex());
}

void SC_Window_Weapon::Select()
{
    SC_UI_Round_Menu* menu = round_menu.Get();
    const SC_Man* man = PlayerMan();
    if (menu == nullptr || man == nullptr || menu->current_element < 0 ||
        menu->current_element >= static_cast<int>(man->weapon.weapons.size())) {
        return;
    }
    const SC_Weapon* weapon = man->weapon.weapons[static_cast<std::size_t>(menu->current_element)].Get();
    if (weapon != nullptr) {
        LoadObjectAttributes(menu->list_attributes.Get(), Library::Get(LibraryCollection::Weapon, weapon->index));
    }
}

void SC_Window_Weapon::DeActivate()
{
    const SC_UI_Round_Menu* menu = round_menu.Get();
    SC_Man* man = PlayerMan();
    if (menu == nullptr || man == nullptr || menu->current_element < 0) {
        return;
    }
    // The range is tested again because the weapon list may have become shorter since the menu was
    // filled.
    if (menu->current_element != man->GetCurrentWeaponIndex() &&
        menu->current_element < static_cast<int>(man->weapon.weapons.size())) {
        man->SelectWeapon(menu->current_element);
    }
}

} // namespace TQ
