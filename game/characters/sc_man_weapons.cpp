// SC_Man: the weapons loaded at start and the per-frame weapon update; the rest of the arsenal (selection by kind,
// firing and its relays) comes with the weapons.
#include "characters/sc_man.hpp"

#include "world/sc_object_pickup.hpp"
#include "world/sc_vehicle.hpp"

#include <algorithm>

#include "characters/man_animator_ids.hpp"
#include "characters/sc_body.hpp"
#include "core/functions.hpp"
#include "core/library.hpp"
#include "engine/assets/template.hpp"
#include "multiplayer/network.hpp"

namespace TQ {

namespace {
// the catalogue weapons allowed online
constexpr int kNetworkWeapons[] = {0, 1, 2, 3, 4, 7};
} // namespace

bool SC_Man::IsAllowedNetworkWeapon(int index) const
{
    return std::find(std::begin(kNetworkWeapons), std::end(kNetworkWeapons), index) != std::end(kNetworkWeapons);
}

void SC_Man::AddWeapon(int index, int count)
{
    if (Network::Activate && !IsAllowedNetworkWeapon(index)) {
        return;
    }
    for (const auto& held : weapon.weapons) {
        SC_Weapon* existing = held.Get();
        if (existing != nullptr && existing->index == index) {
            if (existing->add_type == SC_Weapon::EnumAddType::Replenish) {
                existing->Replenish(count);
            }
            return;
        }
    }
    SO_Object_Info* entry = Library::Get(LibraryCollection::Weapon, index);
    if (entry == nullptr) {
        return;
    }
    engine::Transform* parent = &GetTransform();
    if (const SC_Body* body_component = script_body.Get()) {
        if (engine::Object* socket = body_component->sockets.weapon.Get()) {
            parent = &socket->transform;
        }
    }
    const PrefabTemplate prefab = entry->GetPrefab(0);
    engine::Object* object = prefab != nullptr ? engine::Instantiate(*prefab, parent, false)
                                               : engine::Object::Create("Weapon_" + std::to_string(index), *parent);
    if (object == nullptr) {
        return;
    }
    Functions::SetParent(object->transform, parent);
    auto* added = object->GetComponent<SC_Weapon>();
    if (added == nullptr) {
        // an entry without a model (bare hands) is a plain weapon of its index, which does not slow the man
        added = object->AddComponent<SC_Weapon>();
        added->index = index;
        added->move_speed_max = EnumSpeed::Sprint;
    }
    added->Load(this, entry);
    added->Replenish(count);
    weapon.weapons.emplace_back(added);
}

void SC_Man::PreLoadWeapon()
{
    // the saved ammunition belongs to the saved weapon at the same place, wherever that weapon ends up in the list:
    // a weapon refused on the way (not in the catalogue, not allowed online) moves the later ones up, and a man
    // who is not the player's holds bare hands first
    for (std::size_t i = 0; i < weapon.preload_weapons.size(); ++i) {
        const int entry = weapon.preload_weapons[i];
        AddWeapon(entry, 0);
        if (i >= weapon.preload_ammo.size()) {
            continue;
        }
        for (const auto& held : weapon.weapons) {
            SC_Weapon* added = held.Get();
            if (added != nullptr && added->index == entry) {
                added->SetAmmo(weapon.preload_ammo[i]);
                break;
            }
        }
    }
}

void SC_Man::SelectWeapon(int position)
{
    if (weapon.weapons.empty() || IsReload()) {
        return;
    }
    if (position < 0 || position >= static_cast<int>(weapon.weapons.size())) {
        return;
    }
    SC_Weapon* chosen = weapon.weapons[static_cast<std::size_t>(position)].Get();
    if (chosen == nullptr) {
        return;
    }
    ActivateWeapon(false);
    ReadyWeapon(false);
    weapon.current_weapon_index = position;
    weapon.current_weapon = chosen;
    chosen->Select();
    if (engine::Animator* body_animator = animator.Get()) {
        body_animator->SetInteger(ManAnimatorIds::kWeapon, static_cast<int>(chosen->anim));
        if (chosen->anim_draw > 0) {
            body_animator->SetInteger(ManAnimatorIds::kWeaponSelect, chosen->anim_draw);
        }
    }
}

void SC_Man::SelectWeaponType(EnumWeaponSelect request)
{
    if (weapon.weapons.empty()) {
        weapon.preload_select = request;
        return;
    }
    weapon.preload_select = EnumWeaponSelect::None;
    switch (request) {
    case EnumWeaponSelect::Hide:
        SelectWeapon(0);
        break;
    case EnumWeaponSelect::Best:
        SelectBestWeapon();
        break;
    case EnumWeaponSelect::Ranged:
        SelectRangedWeapon();
        break;
    case EnumWeaponSelect::Melee:
        SelectMeleeWeapon();
        break;
    case EnumWeaponSelect::None:
        break;
    }
}

void SC_Man::UpdateWeapon()
{
    SC_Weapon* current = weapon.current_weapon.Get();
    if (!IsOwner() || current == nullptr) {
        return;
    }
    if (current->CheckReload()) {
        Reload();
    }
    if (weapon.fire && action == EnumAction::none) {
        UpdateFire();
    }
    if (weapon.fire_pose) {
        CheckFirePose();
    }
}

int SC_Man::GetCurrentWeaponGlobalIndex() const
{
    const SC_Weapon* current = weapon.current_weapon.Get();
    return current != nullptr ? current->index : 0;
}

bool SC_Man::IsReload() const
{
    const SC_Weapon* current = weapon.current_weapon.Get();
    return current != nullptr && current->reload;
}

void SC_Man::ActivateWeapon(bool value)
{
    if (SC_Weapon* current = weapon.current_weapon.Get()) {
        current->Activate(value);
    }
}

void SC_Man::ReadyWeapon(bool value)
{
    if (SC_Weapon* current = weapon.current_weapon.Get()) {
        current->Ready(value);
    }
}

} // namespace TQ
