/*
 * Drives the player's man from keyboard, mouse, joystick and HUD buttons, and shows his state on
 * the HUD. Start caches the game and the HUD and subscribes to the HUD's commands, which
 * HudCommand turns into actions. Each frame Update serves either a test animal or the man.
 * UpdateMan sends the aim, turning and movement requests and refreshes the bars, buttons and
 * panels; the aim ray and the use search come last, so their results serve the next frame. A
 * missing HUD, camera rig or game is tolerated by skipping its part or using a default.
 */
#include "player_ui/player.hpp"

#include "core/game.hpp"
#include "core/sc_localization.hpp"
#include "core/so_object_info.hpp"
#include "engine/core/object.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "missions_economy/class_money.hpp"
#include "multiplayer/network.hpp"
#include "player_ui/player_hud_input.hpp"
#include "player_ui/sc_camera.hpp"
#include "player_ui/sc_input.hpp"
#include "player_ui/sc_input_animal_test.hpp"
#include "player_ui/sc_input_rules.hpp"
#include "player_ui/sc_ui_base_element.hpp"
#include "player_ui/sc_ui_progress_bar.hpp"
#include "player_ui/windows.hpp"
#include "world/sc_animal.hpp"
#include "world/sc_build.hpp"
#include "world/sc_horse_player.hpp"
#include "world/sc_spawn.hpp"
#include "world/sc_vehicle.hpp"

namespace TQ {

namespace {

// HUD controls change their active state only when it differs
void Show(engine::Component* control, bool on)
{
    // A control the HUD does not have arrives as null and is skipped, so callers pass their
    // references unchecked.
    if (control != nullptr && control->GetObject().ActiveSelf() != on) {
        control->GetObject().SetActive(on);
    }
}

void SetText(engine::Text* label, const std::string& value)
{
    // The label is written only on a real change, though callers pass the text every frame.
    if (label != nullptr && label->text != value) {
        label->text = value;
    }
}

// a stat bar: the value against its maximum, tinted with the HUD's boost colour while a boost runs
void SetBar(SC_UI_Progress_Bar* bar, int value, int max, bool boosted, const std::vector<engine::Color>& colors)
{
    if (bar == nullptr) {
        return;
    }
    bar->SetValue(value, max);
    // Without a boost, or with an empty colour list, the bar goes back to white; setting it every
    // call ends the tint once the boost is over.
    bar->SetColor(boosted && !colors.empty() ? colors[0] : engine::Color(1, 1, 1, 1));
}

// a speed bar: the level in force plus one against the highest level plus one; accelerating is the highest level
void SetSpeedBar(SC_UI_Progress_Bar* bar, const ClassMove& move)
{
    if (bar == nullptr) {
        return;
    }
    // Adding one to both sides keeps the lowest level visible: level 0 of 3 fills 1 of 4, level 1
    // fills 2 of 4, and accelerating fills 4 of 4.
    const int level = move.input->accelerate ? move.speed_level_max : move.input->speed_level;
    bar->SetValue(level + 1, move.speed_level_max + 1);
}

} // namespace

// camera cycles

int Player::ClassCamera::ClassType::Load(const std::vector<int>& values)
{
    // a vehicle without camera modes leaves the cycle and the rig as they are
    if (values.empty()) {
        return -1;
    }
    // A new cycle starts at its first camera, whatever position the old one had reached.
    cameras = values;
    index = 0;
    return cameras[0];
}

int Player::ClassCamera::ClassType::Next()
{
    // As in Load, -1 means there is no camera to switch to.
    if (cameras.empty()) {
        return -1;
    }
    // The whole condition before the question mark picks 0. With three cameras, index 1 goes to 2,
    // and index 2 wraps to 0 because 3 is not below the size; a negative index also restarts at 0.
    index = index + 1 >= static_cast<int>(cameras.size()) || index < 0 ? 0 : index + 1;
    return cameras[static_cast<std::size_t>(index)];
}

// life cycle

void Player::Start()
{
    // Both references are taken once here, so the game and the HUD must have published themselves
    // before this runs.
    script_game = Game::Instance.Get();
    script_input = SC_Input::Instance.Get();
    // Without a HUD nothing is subscribed, and the later steps that draw on it skip themselves.
    if (SC_Input* hud = script_input.Get()) {
        // the chat and the players list are for online play
        Show(hud->buttons.chat.Get(), Network::Activate);
        Show(hud->buttons.players.Get(), Network::Activate);
        // the HUD's buttons reach the man through the commands; a controller gone before its HUD hears nothing
        const engine::Ref<Player> self = this;
        hud->commands.Subscribe([self](SC_Input::EnumCommand command, int argument) {
            if (Player* controller = self.Get()) {
                controller->HudCommand(command, argument);
            }
        });
    }
}

// The argument matters only to OpenWindow, as the window's number, and to UseIndex, as the index
// to use; the other commands ignore it.
void Player::HudCommand(SC_Input::EnumCommand command, int argument)
{
    using Command = SC_Input::EnumCommand;
    switch (command) {
    case Command::NextWeapon:
        IN_NextWeapon();
        break;
    case Command::Reload:
        IN_Reload();
        break;
    case Command::Jump:
        IN_Jump();
        break;
    case Command::Run:
        IN_Run();
        break;
    case Command::Inventory:
        IN_Inventory();
        break;
    case Command::VehicleSpeed:
        IN_VehicleSpeed();
        break;
    case Command::Map:
        IN_Map();
        break;
    case Command::CallHorse:
        IN_CallHorse();
        break;
    case Command::HealHorse:
        IN_HealHorse();
        break;
    case Command::NextCamera:
        IN_NextCamera();
        break;
    case Command::Players:
        IN_Players();
        break;
    case Command::OpenWindow:
        Windows::OpenWindow(static_cast<Windows::EnumWindow>(argument));
        break;
    case Command::Use:
        UsePlayer(-1);
        break;
    case Command::UseIndex:
        UsePlayer(argument);
        break;
    case Command::UseOptions:
        // The use window opens only while there is an object to use.
        if (CurrentUseObject() != nullptr) {
            Windows::OpenWindow(Windows::EnumWindow::Use);
        }
        break;
    }
}

void Player::Update()
{
    SC_Man* man = player.Get();
    // This part comes before the early returns below, so the money stays current and the player's
    // controls are hidden even when there is no man.
    if (SC_Input* hud = script_input.Get()) {
        SetText(hud->money.Get(), ClassMoney::Draw());
        Show(hud->input_player.Get(), man != nullptr);
    }
    // While a test animal is set it takes all the input, and the man gets no update from here.
    if (SC_Animal* test_animal = animal.Get()) {
        UpdateAnimalTest(*test_animal);
        return;
    }
    if (man == nullptr) {
        return;
    }
    UpdateMan(*man);
}

void Player::UpdateAnimalTest(SC_Animal& test_animal)
{
    using Doing = SC_Input_Animal_Test::EnumDoing;
    const SC_Input_Animal_Test::ClassCommands commands = SC_Input_Animal_Test::Read(test_animal.attack.length);
    // The axis is overwritten every frame, so letting go of the keys clears the last direction.
    test_animal.move.input->axis = commands.axis;
    if (commands.next_camera) {
        if (SC_Camera* rig = SC_Camera::Instance.Get()) {
            rig->NextCamera();
        }
    }
    if (commands.next_speed_level) {
        test_animal.move.NextSpeedLevel();
    }
    if (commands.ragdoll) {
        test_animal.RagDoll(true);
    }
    // each key starts its doing, or stops it when the animal is doing it already
    const bool sleeping = test_animal.doing == SC_Animal::EnumDoing::Sleep;
    // These flags are read before the switch, so each toggle compares with what the animal was
    // doing before this frame's command.
    const bool eating = test_animal.doing == SC_Animal::EnumDoing::Eat;
    const bool resting = test_animal.doing == SC_Animal::EnumDoing::Rest;
    const bool roaring = test_animal.doing == SC_Animal::EnumDoing::Roar;
    // The commands carry a single doing, so at most one of these toggles runs per frame.
    switch (commands.doing) {
    case Doing::Sleep:
        test_animal.Sleep(!sleeping);
        break;
    case Doing::Eat:
        test_animal.Eat(!eating);
        break;
    case Doing::Rest:
        test_animal.Rest(!resting);
        break;
    case Doing::Roar:
        test_animal.Roar(!roaring);
        break;
    case Doing::None:
        break;
    }
    // An attack number of 0 means no attack was asked for.
    if (commands.attack > 0) {
        test_animal.AttackStart(commands.attack);
    }
}

// The order of steps counts. FirePose and the use button work with the aim point and use targets
// of the previous frame, while UpdateAimRay and UpdateUseSearch near the end prepare those for the
// next one.
void Player::UpdateMan(SC_Man& man)
{
    // The timer may run far below zero; only its sign is tested, and each fire request sets it
    // back to the full hold.
    fire_pose_timer -= engine::Time::delta_time;

    // movement: the keyboard axes through the drunk filter; any joystick direction replaces them entirely
    engine::Vector2 axes = DrunkInput(
        engine::Vector2(engine::Input::GetAxis("Horizontal"), engine::Input::GetAxis("Vertical")), man.alcohol_effect);
    const engine::Vector2 joystick = PlayerHudInput::JoystickDirection();
    if (joystick.Magnitude() > 0.0f) {
        axes = joystick;
    }

    // fire and aim: the pose holds for a second after the last fire request
    const bool fire = PlayerHudInput::FirePressed() || TEMP_fire;
    // TEMP_fire is not part of this test: it reaches the pose through the timer set below, so from
    // the next frame on.
    const bool fire_pose =
        PlayerHudInput::FirePressed() || PlayerHudInput::ZoomPressed() || fire_pose_timer > 0.0f || TEMP_fire_pos;
    if (fire) {
        fire_pose_timer = kFirePoseHold;
    }
    // the man's aim-and-fire request at the latest camera ray's point
    man.FirePose(fire, fire_pose, cross_position, true);

    SC_Camera* rig = SC_Camera::Instance.Get();
    if (rig != nullptr) {
        // The man turns with the camera, so the rig's rotation is handed over before the movement
        // input is written.
        man.SetRotate(rig->GetRotate());
        // Assigned every frame, so letting go of the zoom button ends the zoom.
        rig->zoom = PlayerHudInput::ZoomPressed();
    }

    UpdateKeys();

    if (SC_Input* hud = script_input.Get()) {
        // The walking and vehicle controls exclude each other and follow the man's seat.
        Show(hud->input_man.Get(), !man.InVehicle());
        Show(hud->input_vehicle.Get(), man.InVehicle());
    }
    // the use button from the use targets found in the previous frame
    UpdateUseButton();
    if (SC_Input* hud = script_input.Get()) {
        SetBar(hud->stat_health.Get(), man.health, man.health_max, man.IsHealthBoost(), hud->colors);
        // Stamina is fractional and the bar takes whole numbers, so 49.9 shows as 49.
        SetBar(hud->stat_stamina.Get(), static_cast<int>(man.stamina.value), man.stamina.max, man.IsStaminaBoost(),
               hud->colors);
        // The buttons are decided from a snapshot of the man taken in this frame, after the keys
        // have been handled.
        hud->ApplyButtonRules(SC_Input_Rules::ButtonRules(ButtonState(man)));
        UpdateWeaponPanel(*hud, man);
        UpdateWanted(*hud, man);
    }

    // driving or walking; a seat that is not driveable writes nothing into the vehicle
    const bool shift = engine::Input::GetKey(engine::KeyCode::LeftShift);
    // Null means either on foot or seated with no vehicle to be found; the else branch below
    // checks InVehicle again, so the second case moves nothing.
    SC_Vehicle* seat_vehicle = man.InVehicle() ? man.GetVehicle() : nullptr;
    SC_Input* hud = script_input.Get();
    if (seat_vehicle != nullptr) {
        // HasPlace is asked first because GetPlace is dereferenced at once. A passenger fails the
        // driveable test, so his keys cannot overwrite the driver's input.
        if (seat_vehicle->HasPlace(man.vehicle.place) && seat_vehicle->GetPlace(man.vehicle.place)->driveable) {
            ClassInput& input = *seat_vehicle->move.input;
            // The flat input maps onto the ground plane: pushing forward, (0, 1), becomes (0, 0,
            // 1), and the height stays 0.
            input.axis = engine::Vector3(axes.x, 0.0f, axes.y);
            input.accelerate = PlayerHudInput::VehicleSpeedHeld() || shift;
        }
        if (hud != nullptr) {
            // driving or not, the vehicle's speed and the horse's bars show
            SetSpeedBar(hud->bar_speed_vehicle.Get(), seat_vehicle->move);
            // The horse's bars read the vehicle's own health and stamina; with no boost and no
            // colours they are always white.
            SetBar(hud->stat_horse_health.Get(), seat_vehicle->GetHealth(), seat_vehicle->GetHealthMax(), false, {});
            SetBar(hud->stat_horse_stamina.Get(), seat_vehicle->GetStamina(), seat_vehicle->GetStaminaMax(), false, {});
        }
    } else if (!man.InVehicle()) {
        // On foot the same axes go to the man's own input, with the run button in place of the
        // vehicle's speed button.
        ClassInput& input = *man.move.input;
        input.axis = engine::Vector3(axes.x, 0.0f, axes.y);
        input.accelerate = PlayerHudInput::RunHeld() || shift;
        if (hud != nullptr) {
            SetSpeedBar(hud->bar_speed_man.Get(), man.move);
            Show(hud->input_vehicle.Get(), false);
        }
    }

    // The new aim point is stored in cross_position, which FirePose reads at the start of the next
    // UpdateMan.
    UpdateAimRay();
    UpdateUseSearch();
    UpdateReactions();
    UpdateDialogs();
    UpdateFreeze();
    UpdateArrested(man);
}

void Player::UpdateWanted(SC_Input& hud, const SC_Man& man)
{
    if (man.IsArrested()) {
        // the jail timer in help window 2
        const float time = state_arrested.timer.time;
        // The bar shows timer over time, so 15 of 60 gives 0.25; a time of 0 gives 0 instead of a
        // division by zero.
        hud.OpenWindowHelp(SC_Input::kHelpJail, SC_Localization::Get(kLocWanted, kLocWantedJail),
                           time > 0.0f ? state_arrested.timer.timer / time : 0.0f);
        return;
    }
    SC_UI_Base_Element* label = hud.label_wanted.Get();
    const bool shown = man.IsWanted();
    Show(label, shown);
    if (shown && label != nullptr) {
        const Game* game = script_game.Get();
        // Without a game the label is filled from a default info, so the lines below need no check
        // of their own.
        const ClassWanted::ClassLabelInfo info =
            game != nullptr ? game->wanted.GetLabelInfo(&man) : ClassWanted::ClassLabelInfo();
        label->SetText(info.name, 0);
        label->SetText(info.title, 1);
        if (!label->images.empty()) {
            // The image list is set in the editor, so both an empty list and an empty first entry
            // are allowed for.
            if (engine::Image* fill = label->images[0].Get()) {
                fill->fill_amount = info.time;
            }
        }
    }
    // Called with false as well, so the help windows learn when the man is no longer wanted.
    hud.SetHelpWindowsBelowWanted(shown);
}

void Player::UpdateWeaponPanel(SC_Input& hud, const SC_Man& man)
{
    const SC_Weapon* current = man.weapon.current_weapon.Get();
    // With no weapon in hand the panel keeps its last icon and ammo text.
    if (current == nullptr) {
        return;
    }
    // the icon is looked up only when the weapon changed
    engine::Image* image = hud.weapon.image.Get();
    if (image != nullptr && current->info != nullptr && weapon_panel_index != current->index) {
        image->sprite = current->info->Icon();
        // the icon starts hidden, so that an empty image never shows as a white box
        if (image->Enabled() != (image->sprite != nullptr)) {
            image->SetEnabled(image->sprite != nullptr);
        }
    }
    // Remembered only after the comparison above; weapons sharing an index count as the same one
    // and keep the icon.
    weapon_panel_index = current->index;
    // The ammo text can change while the weapon stays the same, so it is asked for every frame.
    SetText(hud.weapon.ammo.Get(), current->GetAmmoText());
}

// Gathers plain values from the man, the horse and the camera cycles, so the button rules work on
// numbers and flags rather than on live objects.
SC_Input_Rules::ClassManState Player::ButtonState(const SC_Man& man) const
{
    SC_Input_Rules::ClassManState state;
    state.weapon_count = static_cast<int>(man.weapon.weapons.size());
    state.current_weapon = man.GetCurrentWeaponIndex();
    SC_Weapon* current = man.weapon.current_weapon.Get();
    // Empty hands count as unable to reload.
    state.can_reload = current != nullptr && current->CanReload();
    state.uses_object = man.IsUse();
    state.carries_pickup = man.IsPickUp();
    state.in_vehicle = man.InVehicle();
    state.arrested = man.IsArrested();
    // the horse follower's animal comes with the own vehicles
    const SC_Horse_Player* horse = horse_player.Get();
    // Either the follower or its animal may be missing, and both cases end as no horse.
    const SC_Animal* horse_animal = horse != nullptr ? horse->script_animal.Get() : nullptr;
    // Without a horse the distance below is 0, which would read as standing right beside it, so
    // this flag has to be tested before the distance.
    state.horse_exists = horse_animal != nullptr;
    state.horse_alive = horse_animal != nullptr && horse_animal->IsAlive();
    state.horse_distance = horse_animal != nullptr ? engine::Vector3::Distance(horse_animal->GetTransform().Position(),
                                                                               man.GetTransform().Position())
                                                   : 0.0f;
    // The length is that of the cycle in use: the vehicle's while seated, the player's on foot.
    state.camera_cycle_length = static_cast<int>(man.InVehicle() ? camera_settings.vehicle.cameras.size()
                                                                 : camera_settings.player.cameras.size());
    return state;
}

void Player::UpdateAimRay()
{
    const SC_Camera* rig = SC_Camera::Instance.Get();
    const engine::Camera* camera = rig != nullptr ? rig->main.Get() : nullptr;
    // Without a rig or its camera the last aim point stays in force.
    if (camera == nullptr) {
        return;
    }
    const engine::Transform& view = camera->GetTransform();
    const Game* game = script_game.Get();
    // The ray uses the game's layers for shots, so the aim point falls on things a shot is meant
    // to meet; without a game the default layers serve.
    const int mask = game != nullptr ? game->physics.layer_mask.shot : engine::Physics::kDefaultRaycastLayers;
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(view.Position(), view.Forward(), hit, kAimRayLength, mask)) {
        cross_position = hit.point;
    } else {
        // Looking at open sky gives a point at the ray's full length ahead, so the man aims along
        // the view and not at an old hit.
        cross_position = view.Position() + view.Forward() * kAimRayLength;
    }
}

void Player::UpdateFreeze()
{
    // a spawn inside a building waits for its interior
    const SC_Spawn* spawn = current_spawn.Get();
    if (!freeze_player) {
        return;
    }
    // A spawn that no longer exists also releases the player, who would otherwise wait for it
    // forever.
    if (spawn == nullptr || spawn->CanSpawn()) {
        FreezePlayer(false);
        return;
    }
    // a building that took its slot only after the spawn (a spawn as the scene starts) is asked now; while its load
    // runs, asking again starts no second one
    const Game* game = Game::Instance.Get();
    const int index = spawn->build_index;
    // An index outside the list, such as -1, names no building; nothing is asked for, and the next
    // frame checks the spawn again.
    if (game != nullptr && index >= 0 && index < static_cast<int>(game->builds_info.size())) {
        if (SC_Build* build = game->builds_info[static_cast<std::size_t>(index)].build.Get()) {
            build->CreateInterior();
        }
    }
}

// queries

engine::Transform* Player::GetPlayerTransform() const
{
    SC_Man* man = player.Get();
    // Null while there is no man, so callers must check before using it.
    return man != nullptr ? &man->GetTransform() : nullptr;
}

bool Player::IsPlayerAndAlive() const
{
    const SC_Man* man = player.Get();
    // False both for a dead man and for no man at all.
    return man != nullptr && man->IsAlive();
}

bool Player::IsPlayerWanted() const
{
    const SC_Man* man = player.Get();
    return man != nullptr && man->IsWanted();
}

engine::Vector3 Player::GetPlayerPosition() const
{
    const SC_Man* man = player.Get();
    // Without a man the last position in the player's data stands in, so callers get a place
    // without checking.
    return man != nullptr ? man->GetTransform().Position() : player_data.data.last_position;
}

bool Player::IsPlayerVehicle(const engine::Transform* transform) const
{
    const SC_Man* man = player.Get();
    // A missing man or a null transform counts as no match.
    return man != nullptr && transform != nullptr && man->InVehicle(transform);
}

} // namespace TQ
