/*
 * Turns key presses and button commands into requests to the current man, his vehicle, the camera
 * rig and the windows, and distorts the movement axes of a drunk man. UpdateKeys reads the
 * keyboard for the frame and calls the same IN_ methods that other callers can use directly, so
 * each command does its own null checks. UseVehicle loads the vehicle's camera cycle, which
 * IN_NextCamera then steps through while the man is seated. DrunkInput keeps its last result
 * between calls, so its output depends on earlier frames as well as on the axes passed in.
 */
#include <algorithm>

#include "core/so_object_info.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "missions_economy/mini_map.hpp"
#include "player_ui/player.hpp"
#include "player_ui/player_hud_input.hpp"
#include "player_ui/sc_camera.hpp"
#include "player_ui/sc_input.hpp"
#include "player_ui/sc_input_info_events.hpp"
#include "player_ui/windows.hpp"
#include "world/sc_horse_player.hpp"
#include "world/sc_vehicle.hpp"

namespace TQ {

namespace {

// the noise rows of the two axes, apart so that they sway independently
constexpr float kDrunkNoiseRowX = 10.5f;
constexpr float kDrunkNoiseColumnY = 20.5f;
// the voice the man calls his horse with
constexpr int kVoiceCallHorse = 19;

} // namespace

// commands

void Player::IN_NextWeapon()
{
    if (SC_Man* man = player.Get()) {
        SelectWeaponStep(*man, 1);
    }
}

void Player::IN_PreviousWeapon()
{
    if (SC_Man* man = player.Get()) {
        SelectWeaponStep(*man, -1);
    }
}

// Walks the weapon slots in one direction and selects the first filled one. If the other slots are
// empty, the current weapon stays.
void Player::SelectWeaponStep(SC_Man& man, int step)
{
    const int count = static_cast<int>(man.weapon.weapons.size());
    int index = man.GetCurrentWeaponIndex();
    // At most count - 1 slots are tried. With no slot or a single one the loop body is skipped,
    // which also keeps the modulo below from dividing by zero.
    for (int tried = 1; tried < count; ++tried) {
        // The second + count is needed because % keeps the sign in C++. With 5 slots, index 0 and
        // step -1, -1 % 5 is -1, then 4, so the walk wraps to the last slot.
        index = ((index + step) % count + count) % count;
        if (man.weapon.weapons[static_cast<std::size_t>(index)].Get() != nullptr) {
            man.SelectWeapon(index);
            return;
        }
    }
}

void Player::AddAmmo(const ClassInventory::ClassItem& item, bool events)
{
    SC_Man* man = player.Get();
    // Info is asked only for ammunition, so an item of another collection leaves entry null and is
    // refused below.
    const SO_Object_Info* entry = item.collection == LibraryCollection::Ammo ? item.Info() : nullptr;
    if (man == nullptr || entry == nullptr || entry->parameters.empty()) {
        return;
    }
    // The first catalogue parameter is the number of rounds one item adds, hence the check for an
    // empty list above.
    man->weapon.AddAmmo(item.index, entry->parameters[0]);
    if (!events) {
        return;
    }
    // Falls back to the global HUD instance while script_input is not set.
    if (SC_Input* input = script_input.Get() != nullptr ? script_input.Get() : SC_Input::Instance.Get()) {
        if (SC_Input_Info_Events* info = input->info_events.Get()) {
            info->Add(&item);
        }
    }
}

void Player::IN_Reload()
{
    if (SC_Man* man = player.Get()) {
        man->Reload();
    }
}

void Player::IN_Jump()
{
    if (SC_Man* man = player.Get()) {
        man->Jump();
    }
}

void Player::IN_Run()
{
    if (SC_Man* man = player.Get()) {
        man->move.NextSpeedLevel();
    }
}

void Player::IN_VehicleSpeed()
{
    const SC_Man* man = player.Get();
    SC_Vehicle* seat_vehicle = man != nullptr && man->InVehicle() ? man->GetVehicle() : nullptr;
    if (seat_vehicle != nullptr) {
        seat_vehicle->move.NextSpeedLevel();
    }
}

void Player::IN_NextCamera()
{
    SC_Camera* rig = SC_Camera::Instance.Get();
    if (rig == nullptr) {
        return;
    }
    const SC_Man* man = player.Get();
    // With no man there is no foot or vehicle cycle to follow, so the rig steps through its own
    // modes.
    if (man == nullptr) {
        rig->NextCamera();
        return;
    }
    // an empty cycle answers -1 and leaves the mode as it is
    const int mode = man->InVehicle() ? camera_settings.vehicle.Next() : camera_settings.player.Next();
    if (mode >= 0) {
        rig->SetCamera(mode);
    }
}

void Player::IN_Inventory()
{
    if (player.Get() != nullptr) {
        Windows::OpenInventory(Windows::EnumInventoryMode::Inventory, &player_data.inventory, 1.0f);
    }
}

void Player::IN_Map()
{
    Windows::OpenWindow(Windows::EnumWindow::Map);
}

void Player::IN_Players()
{
    Windows::OpenWindow(Windows::EnumWindow::Players);
}

void Player::IN_CallHorse()
{
    SC_Man* man = player.Get();
    SC_Horse_Player* horse = horse_player.Get();
    if (man == nullptr || horse == nullptr) {
        return;
    }
    man->Voice(kVoiceCallHorse);
    horse->GoToPlayer();
}

void Player::IN_HealHorse()
{
    // Healing takes the price only once the dead horse can be made again: that needs a horse follower whose animal
    // is dead, an owned vehicle to recreate and the hub's vehicle creation, which come with the own vehicles. Until
    // then nothing is charged and nothing happens.
}

void Player::UseVehicle(SC_Vehicle* seat_vehicle)
{
    SC_Camera* rig = SC_Camera::Instance.Get();
    MiniMap* minimap = MiniMap::Instance.Get();
    if (seat_vehicle != nullptr) {
        // the vehicle's own camera list; an empty list keeps the current mode
        const int mode = camera_settings.vehicle.Load(seat_vehicle->cameras);
        // The cycle was loaded even if no rig exists, so IN_NextCamera has the vehicle's list
        // either way.
        if (rig != nullptr && mode >= 0) {
            rig->SetCamera(mode);
        }
        if (minimap != nullptr) {
            minimap->scale = kMiniMapScaleVehicle;
        }
        return;
    }
    if (rig != nullptr) {
        rig->SetCamera(0);
    }
    if (minimap != nullptr) {
        minimap->scale = kMiniMapScaleFoot;
    }
}

// keyboard

void Player::UpdateKeys()
{
    using engine::Input;
    using engine::KeyCode;
    SC_Man* man = player.Get();
    if (man == nullptr) {
        return;
    }
    // Handled before the window check, so the cursor can be locked or freed while a window is
    // open.
    if (Input::GetKeyDown(KeyCode::L)) {
        engine::Cursor::lock_state = engine::Cursor::lock_state == engine::CursorLockMode::Locked
                                         ? engine::CursorLockMode::None
                                         : engine::CursorLockMode::Locked;
    }
    // An open window swallows the remaining keys, so typing or clicking there does not move or arm
    // the man.
    if (Windows::IsOpen()) {
        return;
    }
    if (Input::GetKeyDown(KeyCode::LeftShift)) {
        if (man->InVehicle()) {
            IN_VehicleSpeed();
        } else {
            IN_Run();
        }
    }
    if (Input::GetKeyDown(KeyCode::Space)) {
        IN_Jump();
    }
    if (Input::GetKeyDown(KeyCode::V)) {
        IN_NextCamera();
    }
    if (Input::GetKeyDown(KeyCode::I)) {
        IN_Inventory();
    }
    if (Input::GetKeyDown(KeyCode::G)) {
        IN_CallHorse();
    }
    // Placed before the weapon block, so a jailed man can still use objects.
    if (Input::GetKeyDown(KeyCode::F)) {
        UsePlayer(-1);
    }
    // a jailed man's weapons are blocked: the weapon keys do not arm him either
    if (player_state == EnumPlayerState::Arrested || PlayerHudInput::WeaponsBlocked()) {
        return;
    }
    if (Input::GetKeyDown(KeyCode::R)) {
        IN_Reload();
    }
    // Only the sign of the wheel counts: a fast spin still moves one weapon per frame.
    const float wheel = Input::GetAxis("Mouse ScrollWheel");
    if (wheel > 0.0f) {
        IN_NextWeapon();
    } else if (wheel < 0.0f) {
        IN_PreviousWeapon();
    }
}

// drunk input

engine::Vector2 Player::DrunkInput(const engine::Vector2& axes, float alcohol_effect)
{
    const float s = std::clamp(alcohol_effect, 0.0f, 1.0f);
    // A sober man's axes pass through without noise or lag.
    if (s == 0.0f) {
        return axes;
    }
    const float t = engine::Time::time;
    const float nx = engine::Mathf::PerlinNoise(t * drunkNoiseSpeed, kDrunkNoiseRowX);
    const float ny = engine::Mathf::PerlinNoise(kDrunkNoiseColumnY, t * drunkNoiseSpeed);
    // Noise of about 0 to 1 is stretched to -1 to 1, then scaled by the largest offset and the
    // effect. With nx 0.75, offset 0.45 and s 0.5, x shifts by 0.5 * 0.45 * 0.5 = 0.1125. The
    // clamp keeps a fully pushed axis within the normal range.
    const engine::Vector2 wanted(std::clamp(axes.x + (2.0f * nx - 1.0f) * drunkMaxInputOffset.x * s, -1.0f, 1.0f),
                                 std::clamp(axes.y + (2.0f * ny - 1.0f) * drunkMaxInputOffset.y * s, -1.0f, 1.0f));
    // The step limit shrinks as the effect grows, so a drunker man answers more slowly. At s 0.5,
    // lag 10 and a 0.02 second frame the result moves by at most 0.1.
    drunkSmoothedInput =
        engine::Vector2::MoveTowards(drunkSmoothedInput, wanted, (1.0f - s) * drunkInputLag * engine::Time::delta_time);
    return drunkSmoothedInput;
}

} // namespace TQ
