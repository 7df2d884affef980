// Player: loading the owned objects, spawning and binding the man, the fine and the jail on spawning, the freeze
// behind the black screen, the own vehicle and its icon, the player's death, his kills and the jail's release and
// escape.
#include <cmath>
#include <string>

#include "characters/sc_man.hpp"
#include "core/audio.hpp"
#include "core/core_texts.hpp"
#include "core/game.hpp"
#include "core/library.hpp"
#include "core/modules/event_system.hpp"
#include "core/sc_localization.hpp"
#include "core/settings.hpp"
#include "core/so_object_info.hpp"
#include "core/sounds.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/net/net.hpp"
#include "engine/physics/collider.hpp"
#include "missions_economy/class_money.hpp"
#include "missions_economy/mini_map.hpp"
#include "multiplayer/network.hpp"
#include "multiplayer/sc_player_info.hpp"
#include "player_ui/player.hpp"
#include "player_ui/sc_camera.hpp"
#include "player_ui/sc_input_info_events.hpp"
#include "player_ui/windows.hpp"
#include "world/game_manager.hpp"
#include "world/sc_animal.hpp"
#include "world/sc_build.hpp"
#include "world/sc_horse_player.hpp"
#include "world/sc_spawn.hpp"
#include "world/world.hpp"

namespace TQ {

namespace {

// Marks a man as the player's or takes the mark away. SetPlayer calls it with false for the man
// being replaced and with true for the new one, so the two calls must touch the same fields.
void SetPlayerFlags(SC_Man& man, bool value)
{
    man.player = value;
    man.controlled = value;
    man.inventory.player = value;
    if (engine::Collider* trigger = man.controller.player_trigger.Get()) {
        trigger->SetEnabled(value);
    }
}

// a random clip of one of the interface sounds, heard everywhere
void PlayInterfaceSound(int index)
{
    // An index outside the sound list, or no sound library, plays nothing instead of failing.
    const Sounds* sounds = Sounds::Instance();
    if (sounds == nullptr || index < 0 || index >= static_cast<int>(sounds->interface_sounds.size())) {
        return;
    }
    Audio::PlayRandom(sounds->interface_sounds[static_cast<std::size_t>(index)].clips, 0.0f);
}

// Shows a line in the HUD's event list, with the money icon whatever the text. Without a HUD or
// its event list the message is dropped, not queued.
void Notify(const std::string& text, int sound)
{
    const SC_Input* hud = SC_Input::Instance.Get();
    if (SC_Input_Info_Events* events = hud != nullptr ? hud->info_events.Get() : nullptr) {
        events->Add(text, Library::GetIcon(Player::kIconMoney), sound);
    }
}

// Points into the live Game object, so fetch it anew rather than keep it across a wait. Null means
// there is no Game; the callers then use a fine or reward of 0 and only the saved arrest time.
const ClassGameMod* GameMod()
{
    const Game* game = Game::Instance.Get();
    return game != nullptr ? &game->current_game_mod : nullptr;
}

} // namespace

// loading

void Player::Load()
{
    for (const auto& item : player_data.data.objects.items) {
        if (item != nullptr) {
            LoadPlayerObject(*item);
        }
    }
    // the scoreboard record made online comes with the online code
}

// spawning

void Player::SpawnPlayer()
{
    // With spawning switched off nothing at all happens, so the present man and vehicle also stay.
    if (!spawn_player) {
        return;
    }
    DestroyPlayer();
    DestroyVehicle();
    // Restores normal speed after the slow motion DeadPlayer starts. Without Settings the engine's
    // time fields are written directly, and only offline.
    if (Settings* settings = Settings::Instance.Get()) {
        settings->time_settings.SetDefaultTime();
    } else if (!Network::Activate) {
        engine::Time::time_scale = 1.0f;
        engine::Time::fixed_delta_time = engine::Time::kDefaultFixedDeltaTime;
    }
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
    // Index 0 makes GetCurrentSpawn choose the first registered spawn, unless an arrest sends the
    // player to a jail. It has to be set before the game spawns him.
    player_data.SetSpawnIndex(0);
    if (Game* game = Game::Instance.Get()) {
        game->SpawnPlayer();
    }
}

void Player::DestroyPlayer()
{
    if (SC_Man* man = player.Get()) {
        // The case is closed while the man still exists, because his wanted record is read through
        // him. A level of 0 has no case to close.
        if (man->wanted != nullptr && man->wanted->level > 0) {
            if (Game* game = Game::Instance.Get()) {
                game->wanted.CloseCase(man->wanted);
            }
        }
        man->Destroy();
    }
}

void Player::DestroyVehicle()
{
    if (SC_Vehicle* own = vehicle.Get()) {
        Game::DestroyObject(&own->GetObject());
    }
}

bool Player::IsPlayerArrested() const
{
    const PlayerData::Stats& stats = player_data.data.stats;
    const ClassGameMod* mode = GameMod();
    // Either source is enough: the game mode's verdict on the saved level, or arrest time still to
    // serve. With a level of 0 and 30 left to serve he is still arrested, even without a Game.
    return (mode != nullptr && mode->IsArrested(stats.wanted_level)) || stats.arrested_time > 0;
}

SC_Spawn* Player::GetCurrentSpawn()
{
    const GameManager* registry = GameManager::Instance.Get();
    if (registry == nullptr) {
        return nullptr;
    }
    if (IsPlayerArrested()) {
        // a scene without jails sends the player to his saved spawn
        if (SC_Jail_Controller* jail = registry->GetNearestJail(GetPlayerPosition())) {
            // The jail is remembered here because UpdateArrested measures the escape distance from
            // it. It is kept even when it has no usable place and the search goes on to the saved
            // spawn.
            state_arrested.jail = jail;
            // Online he starts inside the jail, since SpawnPlayerActions then jails him; offline
            // he starts at the leave area and only the fine applies.
            SC_Spawn* place = Network::Activate ? jail->spawn.Get() : jail->leave_area.Get();
            if (place != nullptr) {
                return place;
            }
        }
    }
    if (registry->spawns.empty()) {
        return nullptr;
    }
    const int index = player_data.GetSpawnIndex();
    // An index outside the list gives null; it is not moved to the nearest valid spawn.
    if (index < 0 || index >= static_cast<int>(registry->spawns.size())) {
        return nullptr;
    }
    return registry->spawns[static_cast<std::size_t>(index)].Get();
}

void Player::SetPlayer(SC_Man* man, SC_Spawn* spawn)
{
    // While the player has an animal, the man and the spawn stay as they are.
    if (animal.Get() != nullptr) {
        return;
    }
    // The old man loses his flags before the reference is overwritten; afterwards he could no
    // longer be reached from here and would still count as controlled.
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
    // the record of a man who died holds his health of 0: the new man starts whole
    if (saved.stats.health <= 0) {
        man->health = man->health_max;
    }
    // the record's runtime inventory: its item list is the record's own, so both change together
    man->inventory = player_data.inventory;
    // The assignment above also replaced the flag SetPlayerFlags had set on the inventory, so it
    // is set again.
    man->inventory.player = true;
    man->weapon.preload_weapons = saved.weapon.weapon;
    man->weapon.preload_ammo = saved.weapon.weapon_ammo;
    // Loads at most three ammo kinds, and fewer when the saved list is shorter: with two entries
    // only kinds 0 and 1 are added.
    for (int kind = 0; kind < 3 && kind < static_cast<int>(saved.weapon.ammo.size()); ++kind) {
        man->weapon.AddAmmo(kind, saved.weapon.ammo[static_cast<std::size_t>(kind)]);
    }
    man->LoadInteractions(player_data.interactions);

    ClassMapIcon icon;
    icon.icon = kMapIconSprite;
    icon.color = player_settings.color_icon;
    man->map_icon.pair =
        ForwardServices::AddMapIcon(&man->GetTransform(), icon, false, kMapIconSize, 0, std::string(), kMapIconLayer);

    // Runs once the man is bound and loaded, because jailing him changes his weapon and status
    // through the player reference.
    SpawnPlayerActions();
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

void Player::SpawnPlayerActions()
{
    if (player.Get() == nullptr) {
        return;
    }
    const PlayerData::Stats& stats = player_data.data.stats;
    const int w = stats.wanted_level;
    const ClassGameMod* mode = GameMod();
    // The mode's sentence wins over the saved one. With 40 saved and a mode that gives 120 for
    // this level, he serves 120; if the mode does not arrest at this level, he serves the 40.
    const float jail_time =
        mode != nullptr && mode->IsArrested(w) ? mode->GetArrestedTime(w) : static_cast<float>(stats.arrested_time);
    if (Network::Activate && jail_time > 0.0f) {
        PlayerToJail(jail_time);
    }
    if (w > 0) {
        const int fine = mode != nullptr ? mode->GetArrestedFine(w) : 0;
        // The fine is booked as a negative amount: a fine of 500 adds -500, and the notice shows
        // -500 in red. Without a game mode the fine is 0.
        ClassMoney::Add(-fine, false);
        Notify(SC_Localization::Get(kLocWanted, kLocWantedFine) + " <color=red>" + std::to_string(-fine) + "</color>",
               kSoundMoney);
    }
}

void Player::FreezePlayer(bool value)
{
    // Acts only on a change, so repeated calls with the same value do not touch the physics, the
    // interior or the black screen again.
    if (freeze_player == value) {
        return;
    }
    freeze_player = value;
    if (SC_Man* man = player.Get()) {
        man->FreezePhysics(value);
    }
    if (const SC_Spawn* spawn = current_spawn.Get()) {
        const Game* game = Game::Instance.Get();
        // An index outside the building list means the spawn belongs to no building. Otherwise the
        // interior is created and lit on freezing and on unfreezing alike.
        const int index = spawn->build_index;
        if (game != nullptr && index >= 0 && index < static_cast<int>(game->builds_info.size())) {
            if (SC_Build* build = game->builds_info[static_cast<std::size_t>(index)].build.Get()) {
                build->CreateInterior();
                build->SwitchInteriorlight(true);
            }
        }
    }
    if (SC_Input* hud = script_input.Get()) {
        hud->BlackScreen(value);
    }
}

// the own vehicle

void Player::SetVehicle(SC_Vehicle* own, PlayerData::Vehicle& record)
{
    vehicle = own;
    if (own == nullptr) {
        return;
    }
    // the baggage shares the record's list: what goes in or out is in the next save
    record.DropUnknownBaggage();
    // Unknown items are dropped before the list is handed over, so the vehicle never loads them.
    own->ActivateBaggage(true);
    own->LoadBaggage(record.Baggage());
    if (SC_Animal* horse = own->GetComponent<SC_Animal>()) {
        // A horse that already has the follower component gets no second one when it is set again.
        if (own->GetComponent<SC_Horse_Player>() == nullptr) {
            SC_Horse_Player* follower = own->GetObject().AddComponent<SC_Horse_Player>();
            follower->script_animal = horse;
            horse_player = follower;
        }
    }
}

void Player::SetAnimal(SC_Animal* value)
{
    // A connected client that is not the server leaves the animal unchanged.
    if (Network::Connected() && !Network::Server()) {
        return;
    }
    animal = value;
    // Null clears the animal but leaves the camera on its present target; SetPlayer works again
    // from then on.
    if (SC_Camera* rig = SC_Camera::Instance.Get(); rig != nullptr && value != nullptr) {
        rig->SetTarget(&value->GetObject(), true, rig->move_speed);
    }
}

void Player::CreateVehicleIcon(SC_Vehicle* own)
{
    // Returns before the old icon is destroyed, so a null vehicle leaves the present icon on the
    // map.
    if (own == nullptr) {
        return;
    }
    // the old icon goes before the new one is made
    icon_vehicle.Destroy();
    const bool big = own->traffic_unit == EnumTrafficUnit::BigVehicle;
    ClassMapIcon icon;
    icon.icon = big ? kVehicleIconBig : kVehicleIconSmall;
    icon.direction_arrow = -1;
    icon_vehicle = ForwardServices::AddMapIcon(&own->GetTransform(), icon, true, kVehicleIconSize,
                                               big ? kVehicleHideBig : kVehicleHideSmall, std::string(), 0);
}

// death and kills

void Player::UpdatePlayerInfo()
{
    const SC_Man* man = player.Get();
    if (man == nullptr) {
        return;
    }
    PlayerData::Stats& stats = player_data.data.stats;
    stats.health = man->health;
    // The fraction is cut off, so a stamina of 57.9 is recorded as 57.
    stats.stamina = static_cast<int>(man->stamina.value);
    stats.wanted_level = man->wanted != nullptr ? man->wanted->level : 0;
    player_data.data.last_position = man->GetTransform().Position();
}

void Player::DeadPlayer()
{
    // The record is taken first, while the man still holds his final health, wanted level and
    // position. SetPlayer relies on that health to know that the next man must start whole.
    UpdatePlayerInfo();
    // Slow motion and the black and white picture are for offline play only; SpawnPlayer brings
    // the time back to normal.
    if (!Network::Activate) {
        if (Settings* settings = Settings::Instance.Get()) {
            settings->time_settings.SetTime(kDeathTimeScale, kDeathFixedDeltaTime);
        } else {
            engine::Time::time_scale = kDeathTimeScale;
            engine::Time::fixed_delta_time = kDeathFixedDeltaTime;
        }
        if (SC_Camera* rig = SC_Camera::Instance.Get()) {
            rig->ActivateBlackWhiteEffect(true, kDeathFadeSpeed);
        }
    }
    PlayInterfaceSound(kSoundDeath);
    if (SC_Player_Info* info = player_info.Get()) {
        info->deaths += 1;
    }
    engine::Log::Info(kLogDeadPlayer);
    Windows::OpenWindow(Network::Activate ? Windows::EnumWindow::Spectator : Windows::EnumWindow::Wasted);
    // Listeners are told last, when the record, the death count and the window are already up to
    // date.
    M_EventSystem::EventSystem::Invoke(CoreTexts::kPlayerDeadEvent);
}

void Player::PlayerKill(SC_Man* man)
{
    if (SC_Player_Info* info = player_info.Get()) {
        info->kills += 1;
    }
    // the bounty is that of the level he had when he fell, so a man removed before it is paid still pays
    if (Network::Activate && man != nullptr && man->IsWanted()) {
        StartCoroutine(PayBounty(man->wanted->level));
    }
}

engine::Routine Player::PayBounty(int wanted_level)
{
    co_await engine::WaitForSeconds{kBountyDelay};
    const ClassGameMod* mode = GameMod();
    // Half the fine, rounded down: a fine of 75 pays 37. The mode is looked up after the wait, and
    // without one the reward is 0.
    const int reward = (mode != nullptr ? mode->GetArrestedFine(wanted_level) : 0) / 2;
    ClassMoney::Add(reward, false);
    Notify(std::to_string(reward), kSoundMoney);
    if (Windows* windows = Windows::Instance.Get()) {
        windows->OpenWarning(kWarningStrip, SC_Localization::Get(kLocWarnings, kLocWarningBounty));
    }
    PlayInterfaceSound(kSoundBounty);
}

// jail

void Player::PlayerToJail(float time)
{
    if (SC_Man* man = player.Get()) {
        man->SelectWeapon(0);
        man->status = SC_Man::EnumStatus::Arrested;
        man->unkillable = true;
    }
    // The record keeps whole units while the timer runs the full value: 90.7 is saved as 90. A
    // time above 0 here makes IsPlayerArrested true at the next spawn.
    player_data.data.stats.arrested_time = static_cast<int>(time);
    player_state = EnumPlayerState::Arrested;
    state_arrested.activate = true;
    state_arrested.timer.Start(time);
    if (SC_Input* hud = script_input.Get()) {
        hud->BlockedWeapon(true);
    }
}

// Ends the arrest in either of two ways. A man who served his time is moved to the leave area and
// hears the release sound; one who escaped stays where he is, without it. The man's state, the
// record, the timer and the weapon block are reset both ways.
void Player::PlayerLeaveJail(bool escape)
{
    if (SC_Man* man = player.Get()) {
        const GameManager* registry = GameManager::Instance.Get();
        // Looks for the jail nearest to the man now, not the one stored in state_arrested. If
        // there is none, or it has no leave area, he is freed on the spot.
        const SC_Jail_Controller* jail =
            registry != nullptr ? registry->GetNearestJail(man->GetTransform().Position()) : nullptr;
        const SC_Spawn* leave = jail != nullptr ? jail->leave_area.Get() : nullptr;
        if (!escape && leave != nullptr) {
            const SC_Spawn_Area* area = leave->GetRandomArea();
            // A random point of a random area is used, or the leave area's own position when it
            // has no areas.
            man->SetPosition(area != nullptr ? area->GetRandomPosition() : leave->GetTransform().Position(), true);
            man->SetRotation(leave->GetRandomEuler(area), true);
        }
        man->status = SC_Man::EnumStatus::None;
        man->unkillable = false;
    }
    player_data.data.stats.arrested_time = 0;
    player_state = EnumPlayerState::None;
    state_arrested.activate = false;
    state_arrested.timer.Reset();
    if (SC_Input* hud = script_input.Get()) {
        hud->BlockedWeapon(false);
    }
    if (!escape) {
        PlayInterfaceSound(kSoundRelease);
    }
    if (SC_Input* hud = script_input.Get()) {
        hud->CloseWindowHelp();
    }
}

void Player::UpdateArrested(SC_Man& man)
{
    if (player_state != EnumPlayerState::Arrested) {
        return;
    }
    // a timer landing on exactly 0 releases as one passing below it
    if (state_arrested.timer.Completed(false) || state_arrested.timer.IsIdle()) {
        PlayerLeaveJail(false);
        return;
    }
    const SC_Jail_Controller* jail = state_arrested.jail.Get();
    const SC_Spawn* inside = jail != nullptr ? jail->spawn.Get() : nullptr;
    // Without a jail or its inner spawn there is nothing to measure from, and only the timer can
    // end the arrest.
    if (inside == nullptr) {
        return;
    }
    const engine::Vector3 position = man.GetTransform().Position();
    // Strictly greater: with an escape distance of 50, a man at exactly 50 is still inside.
    if (engine::Vector3::Distance(position, inside->GetTransform().Position()) >
        static_cast<float>(jail->escape_distance)) {
        if (Game* game = Game::Instance.Get()) {
            game->wanted.Crime(ClassWanted::EnumCrimeType::Escape, nullptr, &man, position, false);
            const int saved = player_data.data.stats.wanted_level;
            const int last = game->wanted.LastLevel();
            // The saved level is added to the one the escape leaves him with, up to the last
            // level: 1 plus a saved 3 gives 4, while 1 plus 5 with a last level of 5 stays at 5.
            // The inner max keeps the upper bound from falling below 0, which std::clamp does not
            // allow.
            man.wanted->level = std::clamp(man.wanted->level + saved, 0, std::max(last, 0));
        }
        PlayerLeaveJail(true);
    }
}

} // namespace TQ
