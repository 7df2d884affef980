#include <string>

#include "characters/sc_man.hpp"
#include "core/game.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/collider.hpp"
#include "missions_economy/mini_map.hpp"
#include "player_ui/player.hpp"
#include "player_ui/sc_camera.hpp"
#include "player_ui/windows.hpp"
#include "world/game_manager.hpp"
#include "world/sc_spawn.hpp"
#include "world/world.hpp"

namespace TQ {

namespace {

void SetPlayerFlags(SC_Man& man, bool value)
{
    man.player = value;
    man.controlled = value;
    man.inventory.player = value;
    if (engine::Collider* trigger = man.controller.player_trigger.Get()) {
        trigger->SetEnabled(value);
    }
}

} // namespace

void Player::SpawnPlayer()
{
    if (!spawn_player) {
        return;
    }
    DestroyPlayer();
    DestroyVehicle();
    // time runs at its default scale again once the death's slow motion comes
    if (quick_spawn_player && player_data.GetCurrentCharacter() != nullptr) {
        QuickSpawnPlayer();
    } else {
        Windows::OpenWindow(Windows::EnumWindow::Character);
    }
}

void Player::QuickSpawnPlayer()
{
    if (Windows::IsOpen()) {
        Windows::Back();
    }
    player_data.SetSpawnIndex(0);
    if (Game* game = Game::Instance.Get()) {
        game->SpawnPlayer();
    }
}

void Player::DestroyPlayer()
{
    // the man's wanted case is closed by the wanted model once it keeps cases
    if (SC_Man* man = player.Get()) {
        man->Destroy();
    }
}

void Player::DestroyVehicle()
{
    if (SC_Vehicle* own = vehicle.Get()) {
        ForwardServices::DestroyObject(&own->GetObject());
    }
}

SC_Spawn* Player::GetCurrentSpawn() const
{
    const GameManager* registry = GameManager::Instance.Get();
    if (registry == nullptr || registry->spawns.empty()) {
        return nullptr;
    }
    const int index = player_data.GetSpawnIndex();
    return registry->spawns[static_cast<std::size_t>(index)].Get();
}

void Player::SetPlayer(SC_Man* man, SC_Spawn* spawn)
{
    if (animal.Get() != nullptr) {
        return;
    }
    if (SC_Man* previous = player.Get()) {
        SetPlayerFlags(*previous, false);
    }
    player = man;
    current_spawn = spawn;
    if (man == nullptr) {
        return;
    }
    // the flags come before the record's inventory replaces the one he was created with
    SetPlayerFlags(*man, true);

    const PlayerData::Data& saved = player_data.data;
    man->SetPlayer(saved.body);
    man->SetPlayerStats(saved.stats);
    // the record's runtime inventory: its item list is the record's own, so both change together
    man->inventory = player_data.inventory;
    man->inventory.player = true;
    man->weapon.preload_weapons = saved.weapon.weapon;
    man->weapon.preload_ammo = saved.weapon.weapon_ammo;
    for (int kind = 0; kind < 3 && kind < static_cast<int>(saved.weapon.ammo.size()); ++kind) {
        man->weapon.AddAmmo(kind, saved.weapon.ammo[static_cast<std::size_t>(kind)]);
    }
    man->LoadInteractions(player_data.interactions);

    ClassMapIcon icon;
    icon.icon = kMapIconSprite;
    icon.color = player_settings.color_icon;
    man->map_icon.pair =
        ForwardServices::AddMapIcon(&man->GetTransform(), icon, false, kMapIconSize, 0, std::string(), kMapIconLayer);

    // fines and jail on spawning come with the crime rules
    FreezePlayer(true);

    if (SC_Camera* rig = SC_Camera::Instance.Get()) {
        rig->SetTarget(&man->GetObject(), true, 0.0f);
        rig->ActivateAlcoholEffect(false);
    }
    if (MiniMap* minimap = MiniMap::Instance.Get()) {
        minimap->SetPlayer(&man->GetObject());
    }
    if (World* world = World::Instance.Get()) {
        world->RestartTraffic();
    }
    const int spawn_index = player_data.GetSpawnIndex();
    engine::Log::Info(std::string(kLogSetPlayer) + std::to_string(spawn_index) + " at " +
                      engine::ToString(man->GetTransform().Position()));
}

void Player::FreezePlayer(bool value)
{
    if (freeze_player == value) {
        return;
    }
    freeze_player = value;
    if (SC_Man* man = player.Get()) {
        man->FreezePhysics(value);
    }
    // the spawn's building interior and the HUD's black screen come with the buildings and the HUD
}

} // namespace TQ
