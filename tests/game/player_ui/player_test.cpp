// The player controller: the quick road of spawning, the keyboard map, the camera cycles, the drunk filter, the fire
// pose and a scripted walk with a look drag.

#include <gtest/gtest.h>

#include <cmath>

#include "characters/forward_services.hpp"
#include "characters/sc_weapon.hpp"
#include "core/so_object_info.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "missions_economy/class_money.hpp"
#include "player_ui/sc_camera.hpp"
#include "player_ui/sc_input.hpp"
#include "player_ui/sc_input_button.hpp"
#include "player_ui/sc_input_view_area.hpp"
#include "player_ui/sc_ui_base_element.hpp"
#include "player_ui/sc_ui_progress_bar.hpp"
#include "player_ui/windows.hpp"
#include "tests/game/player_ui/player_fixture.hpp"
#include "world/sc_vehicle.hpp"

namespace {

using engine::KeyCode;
using engine::Vector2;
using engine::Vector3;

// Drives the player controller as a player would, with scripted keys, wheel and mouse, and also
// through the HUD's commands and direct calls. Input is queued on the script and takes effect as
// frames run; the controller passes it on to the man, his vehicle or the camera rig, and the tests
// read the result there. Most tests first spawn a man, since the controller does little without
// one. The cursor lock is static, so tests that toggle it put it back.
class PlayerControllerTest : public kvtest::PlayerTest
{
};

// The record lists weapons 0 and 1, hence two entries on the man. He must also be marked as the
// controlled player and not a bot, and the rig must have taken him as its target and reached him.
TEST_F(PlayerControllerTest, Quick_spawn_puts_the_man_in_the_spawn_area_as_the_player_with_his_saved_weapons)
{
    TQ::SC_Man* man = Spawn();
    ASSERT_NE(man, nullptr);
    // The expected point borrows the man's own height, so only x and z are compared with the area
    // at (0, 0, 5).
    EXPECT_LT(Vector3::Distance(man->GetTransform().Position() * 1.0f, Vector3(0, man->GetTransform().Position().y, 5)),
              0.01f);
    EXPECT_TRUE(man->player);
    EXPECT_TRUE(man->controlled);
    EXPECT_FALSE(man->bot);
    EXPECT_EQ(man->weapon.weapons.size(), 2u);
    EXPECT_EQ(controller->current_spawn.Get(), spawn);
    EXPECT_EQ(rig.rig->target.Get(), &man->GetObject());
    EXPECT_NEAR(Vector3::Distance(rig.rig->GetTransform().Position(), man->GetTransform().Position()), 0.0f, 0.05f);
}

TEST_F(PlayerControllerTest, A_second_spawn_replaces_the_man_and_spawning_switched_off_does_nothing)
{
    TQ::SC_Man* first = Spawn();
    ASSERT_NE(first, nullptr);
    // The reference turns null once the man is destroyed. The raw pointer to him is only compared
    // afterwards, not followed.
    engine::Ref<TQ::SC_Man> watched = first;
    TQ::SC_Man* second = Spawn();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(watched.Get(), nullptr);

    // With spawning switched off, the call must leave the present man in place rather than remove
    // him without a successor.
    controller->spawn_player = false;
    controller->SpawnPlayer();
    Frames(1);
    EXPECT_EQ(controller->GetPlayer(), second);
}

TEST_F(PlayerControllerTest, A_spawn_without_areas_replaces_the_man_by_one_at_the_spawn_itself)
{
    TQ::SC_Man* first = Spawn();
    ASSERT_NE(first, nullptr);
    // Moved away from (0, 0, 5), so a man put at the old area's place would fail the distance
    // check.
    spawn->GetObject().transform.SetPosition(engine::Vector3(3, 0, -4));
    spawn->areas.clear();
    TQ::SC_Man* second = Spawn();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_LT(engine::Vector3::Distance(second->GetTransform().Position(), engine::Vector3(3, 0, -4)), 0.01f);
}

// The arrested row scrolls the wheel and the weapon stays at 0; the next row scrolls the same way
// as a free man and gets weapon 1. The camera stays at 0 in both, since the wheel does not touch
// it.
TEST_F(PlayerControllerTest, Keys_act_on_the_man_and_a_jailed_man_keeps_his_weapon_keys_blocked)
{
    TQ::SC_Man* man = Spawn();
    ASSERT_NE(man, nullptr);
    struct Case
    {
        bool arrested;
        KeyCode key;
        bool wheel_up;
        int camera;
        int weapon;
    };
    // rows run in order on one man: V walks the on-foot cycle 0, 1, 2 and wraps; the wheel draws the revolver
    const Case cases[] = {
        {false, KeyCode::V, false, 1, 0},  {false, KeyCode::V, false, 2, 0},   {false, KeyCode::V, false, 0, 0},
        {true, KeyCode::None, true, 0, 0}, {false, KeyCode::None, true, 0, 1},
    };
    for (const Case& c : cases) {
        // Sets the state alone, without a jail or a timer, so the row tests nothing but the key
        // block.
        controller->player_state =
            c.arrested ? TQ::Player::EnumPlayerState::Arrested : TQ::Player::EnumPlayerState::None;
        if (c.key != KeyCode::None) {
            script->Tap(c.key);
        }
        if (c.wheel_up) {
            script->Scroll(Vector2(0, 1));
        }
        // Both the key tap and the scroll are only queued until frames run.
        Frames(2);
        EXPECT_EQ(rig.rig->current_camera, c.camera) << static_cast<int>(c.key) << c.arrested;
        EXPECT_EQ(man->GetCurrentWeaponIndex(), c.weapon) << static_cast<int>(c.key) << c.arrested;
    }
    // the cursor lock toggles
    const engine::CursorLockMode before = engine::Cursor::lock_state;
    script->Tap(KeyCode::L);
    Frames(2);
    EXPECT_NE(engine::Cursor::lock_state, before);
    engine::Cursor::lock_state = engine::CursorLockMode::None;
}

// The first two rows also show that blocked input is dropped and not saved up. After three taps of
// V, the camera stands at 1, as one accepted tap gives it.
TEST_F(PlayerControllerTest, Keys_wait_while_a_window_is_open_but_the_cursor_lock_still_toggles)
{
    TQ::SC_Man* man = Spawn();
    ASSERT_NE(man, nullptr);
    auto* windows = engine::Object::Create("Windows")->AddComponent<TQ::Windows>();
    Frames(1);
    struct Case
    {
        TQ::Windows::EnumWindow open;
        int camera;
        int weapon;
    };
    // rows run in order: V and the wheel act only with no window open
    const Case cases[] = {
        {TQ::Windows::EnumWindow::Inventory, 0, 0},
        {TQ::Windows::EnumWindow::Menu, 0, 0},
        {TQ::Windows::EnumWindow::None, 1, 1},
    };
    for (const Case& c : cases) {
        // Sets the open window directly, since the key handling only has to see which one is
        // current.
        windows->current_window = c.open;
        // Read anew for each row, because L flips the lock in all of them, with or without a
        // window.
        const engine::CursorLockMode lock = engine::Cursor::lock_state;
        script->Tap(KeyCode::V);
        script->Tap(KeyCode::L);
        script->Scroll(Vector2(0, 1));
        Frames(2);
        EXPECT_EQ(rig.rig->current_camera, c.camera) << static_cast<int>(c.open);
        EXPECT_EQ(man->GetCurrentWeaponIndex(), c.weapon) << static_cast<int>(c.open);
        EXPECT_NE(engine::Cursor::lock_state, lock) << static_cast<int>(c.open);
    }
    engine::Cursor::lock_state = engine::CursorLockMode::None;
}

// A cycle answers with the camera index to use, or -1 when it has nothing to offer. Loading {4, 7}
// gives 4, then Next gives 7 and wraps to 4.
TEST_F(PlayerControllerTest, Camera_cycles_wrap_and_an_empty_cycle_changes_nothing)
{
    TQ::Player::ClassCamera::ClassType cycle;
    EXPECT_EQ(cycle.Next(), -1);
    EXPECT_EQ(cycle.Load({}), -1);
    EXPECT_EQ(cycle.Load({4, 7}), 4);
    EXPECT_EQ(cycle.Next(), 7);
    EXPECT_EQ(cycle.Next(), 4);
    // Loading an empty list answers -1 but keeps the cameras loaded before, hence the size of 2
    // below.
    EXPECT_EQ(cycle.Load({}), -1);
    EXPECT_EQ(cycle.cameras.size(), 2u);

    // with no man, V is not read, and IN_NextCamera advances the rig's own modes
    controller->IN_NextCamera();
    EXPECT_EQ(rig.rig->current_camera, 1);
    TQ::SC_Man* man = Spawn();
    ASSERT_NE(man, nullptr);
    // Emptied directly, because Load with an empty list would keep the old cameras.
    controller->camera_settings.player.cameras.clear();
    controller->IN_NextCamera();
    EXPECT_EQ(rig.rig->current_camera, 1);
}

// At zero or less alcohol, the filter returns the raw axes and leaves its stored value alone.
// Above zero, it moves the stored value toward the swaying axes and returns it. From 1 upward the
// allowed step is zero, so the result must stay at the previous value.
TEST_F(PlayerControllerTest, The_drunk_filter_leaves_a_sober_man_alone_and_eases_a_drunk_one_toward_the_sway)
{
    // Set by hand because no frame runs here: the filter's step depends on it. In the last row the
    // limit is 0.5 * 10 * 0.1 = 0.5.
    engine::Time::delta_time = 0.1f;
    struct Case
    {
        float alcohol;
        Vector2 axes;
        Vector2 smoothed_before;
        // the greatest distance the result may lie from the previous filtered axes
        float max_step;
        bool unchanged;
    };
    const Case cases[] = {
        {0.0f, Vector2(0.3f, 1.0f), Vector2(0.9f, -0.9f), 0.0f, true},
        {-2.0f, Vector2(0.3f, 1.0f), Vector2(0.9f, -0.9f), 0.0f, true},
        {1.0f, Vector2(0.0f, 1.0f), Vector2(0.2f, 0.1f), 0.0f, false},
        {3.0f, Vector2(0.0f, 1.0f), Vector2(0.2f, 0.1f), 0.0f, false},
        {0.5f, Vector2(0.0f, 1.0f), Vector2(0.0f, 0.0f), 0.5f * 10.0f * 0.1f, false},
    };
    for (const Case& c : cases) {
        // The filter carries its state from call to call, so each row sets its own starting point.
        controller->drunkSmoothedInput = c.smoothed_before;
        const Vector2 result = controller->DrunkInput(c.axes, c.alcohol);
        if (c.unchanged) {
            EXPECT_EQ(result, c.axes) << c.alcohol;
            EXPECT_EQ(controller->drunkSmoothedInput, c.smoothed_before) << c.alcohol;
            continue;
        }
        EXPECT_LE(Vector2::Distance(result, c.smoothed_before), c.max_step + 1e-5f) << c.alcohol;
        // The returned axes are also what the next call starts from.
        EXPECT_EQ(controller->drunkSmoothedInput, result) << c.alcohol;
    }
    // half drunk and given time, the axes settle within the sway of the keyboard's: at most 0.45 and 0.2 away
    engine::Time::delta_time = 0.02f;
    Vector2 last;
    // 200 calls at 0.02 make 4 seconds, long enough for the value to leave the one the last row
    // stored and follow the sway.
    for (int i = 0; i < 200; ++i) {
        last = controller->DrunkInput(Vector2(0.0f, 1.0f), 0.5f);
    }
    // The sway scales with the alcohol: 0.45 * 0.5 plus a margin of 0.05 allows 0.275 sideways.
    // Forward, the least allowed is 1 - 0.1 - 0.05 = 0.85.
    EXPECT_LE(std::fabs(last.x), 0.45f * 0.5f + 0.05f);
    EXPECT_GE(last.y, 1.0f - 0.2f * 0.5f - 0.05f);
}

TEST_F(PlayerControllerTest, The_fire_pose_holds_one_second_after_the_last_fire_request)
{
    TQ::SC_Man* man = Spawn();
    ASSERT_NE(man, nullptr);
    // the man asks for nothing with a holstered weapon: the draw animation's event draws it
    man->ActivateWeapon(true);
    // the forced fire request alone raises the pose from the next frame on, through the hold timer
    controller->TEMP_fire = true;
    Frames(2);
    EXPECT_TRUE(man->weapon.fire);
    EXPECT_TRUE(man->weapon.fire_pose);
    // The request ends here and the hold begins: the shot flag drops, while the pose outlasts the
    // next 40 frames and is gone after 20 more.
    controller->TEMP_fire = false;
    Frames(40);
    EXPECT_FALSE(man->weapon.fire);
    EXPECT_TRUE(man->weapon.fire_pose);
    Frames(20);
    EXPECT_FALSE(man->weapon.fire_pose);
    // Forcing the pose raises it without asking for a shot.
    controller->TEMP_fire_pos = true;
    Frames(1);
    EXPECT_TRUE(man->weapon.fire_pose);
    EXPECT_FALSE(man->weapon.fire);
}

// The script is queued in full before the frames run. W goes down and is not released, so the man
// walks through the drag and after it, and only the direction of his walk changes.
TEST_F(PlayerControllerTest, Scripted_W_and_a_look_drag_walk_the_man_forward_and_then_to_the_right)
{
    TQ::SC_Man* man = Spawn();
    ASSERT_NE(man, nullptr);
    Frames(20);
    const Vector3 start = man->GetTransform().Position();
    script->KeyDown(KeyCode::W);
    script->MouseMove(Vector2(300, 300));
    script->Wait(60);
    // a drag of 360 pixels: a quarter turn to the right
    script->MouseDown(0, Vector2(300, 300));
    script->NextFrame();
    // From 300 to 660 is 360 pixels, and the rig turns 90 degrees for it, so four pixels make one
    // degree.
    script->MouseMove(Vector2(660, 300));
    script->NextFrame();
    script->MouseUp(0, Vector2(660, 300));
    // The 60 frames waited plus two for the drag: the position read next is about where the turn
    // begins, so the way to it is nearly all along z.
    Frames(62);
    const Vector3 turned = man->GetTransform().Position();
    EXPECT_GT(turned.z - start.z, 1.0f);
    EXPECT_NEAR(rig.rig->GetRotateHor(), 90.0f, 0.5f);
    // Forward now points along x. The limit on z leaves room for the curve he walks while turning.
    Frames(120);
    const Vector3 end = man->GetTransform().Position();
    EXPECT_GT(end.x - turned.x, 2.0f);
    EXPECT_LT(std::fabs(end.z - turned.z), 1.5f);
    EXPECT_NEAR(man->GetTransform().EulerAngles().y, 90.0f, 10.0f);
    // the rig keeps up with him
    EXPECT_LT(Vector3::Distance(rig.rig->GetTransform().Position(), end), 0.2f);
}

TEST_F(PlayerControllerTest, A_wall_behind_the_walking_man_pulls_the_camera_in)
{
    TQ::SC_Man* man = Spawn();
    ASSERT_NE(man, nullptr);
    Frames(10);
    // The undisturbed distance is checked first, so the later change can only come from the wall.
    EXPECT_NEAR(rig.CameraZ(), -3.0f, 0.05f);
    const Vector3 at = man->GetTransform().Position();
    // Centred 1.2 units behind the man and 0.2 thick, the wall has its near face at 1.1. The
    // camera has to come in from 3 to about there, between 0.8 and 1.3.
    engine::BoxCollider* wall = Box("Wall", Vector3(at.x, 1.5f, at.z - 1.2f), Vector3(8, 3, 0.2f));
    // The fixture lets the rig's rays hit layer 14 only; on another layer the wall would not
    // count.
    wall->GetObject().SetLayer(14);
    Frames(2);
    EXPECT_GT(rig.CameraZ(), -1.3f);
    EXPECT_LT(rig.CameraZ(), -0.8f);
}

// These static calls are the way from the man's code to the controller and the rig. The test makes
// them itself and looks for the effect on the other side.
TEST_F(PlayerControllerTest, The_man_routes_vehicle_and_drunk_calls_to_the_player_and_the_rig)
{
    TQ::SC_Man* man = Spawn();
    ASSERT_NE(man, nullptr);
    EXPECT_FALSE(TQ::ForwardServices::PlayerIsPlayerVehicle(&man->GetTransform()));
    TQ::ForwardServices::CameraActivateAlcoholEffect(true);
    TQ::ForwardServices::CameraUpdateAlcoholEffect(0.6f);
    EXPECT_TRUE(rig.rig->IsAlcoholEffectOn());
    EXPECT_FLOAT_EQ(rig.drunk->strength, 0.6f);
    // Moves the rig off the on-foot mode first, so the return to camera 0 on leaving a vehicle can
    // be seen.
    rig.rig->SetCamera(2);
    TQ::ForwardServices::PlayerUseVehicle(nullptr);
    EXPECT_EQ(rig.rig->current_camera, 0);
}

// The rows run in order on one man and build on each other: driver, on foot, passenger, then
// driver of a cart without cameras. The passenger gets the wagon's camera 2 but not the keys, and
// the cart, having none of its own, keeps that 2.
TEST_F(PlayerControllerTest, In_a_vehicle_the_rig_takes_its_cameras_and_only_a_driveable_seat_takes_the_keys)
{
    TQ::SC_Man* man = Spawn();
    ASSERT_NE(man, nullptr);
    auto* wagon = engine::Object::Create("Wagon")->AddComponent<TQ::SC_Vehicle>();
    wagon->cameras = {2};
    auto* bare = engine::Object::Create("Cart")->AddComponent<TQ::SC_Vehicle>();
    // Held down through all the rows, so whether the vehicle moves depends only on the seat.
    script->KeyDown(KeyCode::W);
    struct Case
    {
        TQ::SC_Vehicle* vehicle;
        bool driveable;
        int camera;
        bool driven;
    };
    // a vehicle without camera modes keeps the mode the previous one chose
    const Case cases[] = {
        {wagon, true, 2, true}, {nullptr, false, 0, false}, {wagon, false, 2, false}, {bare, true, 2, true}};
    for (const Case& c : cases) {
        // Clears what an earlier row left in either vehicle's input, which would otherwise pass
        // for driving in this one.
        wagon->move.input->Reset();
        bare->move.input->Reset();
        if (c.vehicle != nullptr) {
            // Gives the vehicle a single fresh seat, so the man's seat index is 0 and only this
            // row's flag decides who drives.
            c.vehicle->places.assign(1, TQ::SC_Vehicle::ClassPlace());
            c.vehicle->places[0].driveable = c.driveable;
        }
        // A null vehicle with seat -1 puts him back on foot.
        man->UseVehicle(c.vehicle, c.vehicle != nullptr ? 0 : -1);
        Frames(10);
        EXPECT_EQ(rig.rig->current_camera, c.camera) << c.driveable;
        const float z = c.vehicle != nullptr ? c.vehicle->move.input->axis.z : 0.0f;
        EXPECT_EQ(z > 0.5f, c.driven) << c.driveable;
    }
}

// Builds a HUD piece by piece, binds it to the controller, and follows both directions: what the
// controller shows on it, and what its commands and fire area do to the man. The steps share one
// man and one HUD, so their order matters; the weapon drawn by NextWeapon is used by all the later
// fire and wheel checks.
TEST_F(PlayerControllerTest, The_HUDs_commands_and_fire_area_reach_the_man_and_a_blocked_HUD_stops_the_weapon_keys)
{
    TQ::SC_Man* man = Spawn();
    ASSERT_NE(man, nullptr);
    engine::Object* hud_object = engine::Object::Create("HUD");
    auto* hud = hud_object->AddComponent<TQ::SC_Input>();
    auto* fire = engine::Object::Create("Fire", hud_object->transform)->AddComponent<TQ::SC_Input_View_Area>();
    hud->buttons.fire = fire;
    auto* money = engine::Object::Create("Money", hud_object->transform)->AddComponent<engine::Text>();
    hud->money = money;
    engine::Object* panel = engine::Object::Create("Player Panel", hud_object->transform);
    hud->input_player = panel->AddComponent<engine::RectTransform>();
    // Hidden at first, like the inventory button below, so finding them active later proves that
    // the controller showed them.
    panel->SetActive(false);
    engine::Object* foot = engine::Object::Create("Foot Panel", hud_object->transform);
    hud->input_man = foot->AddComponent<engine::RectTransform>();
    engine::Object* riding = engine::Object::Create("Vehicle Panel", hud_object->transform);
    hud->input_vehicle = riding->AddComponent<engine::RectTransform>();
    auto* weapon_icon = engine::Object::Create("Weapon Icon", hud_object->transform)->AddComponent<engine::Image>();
    // hidden until it has an icon, as in the HUD's template
    weapon_icon->SetEnabled(false);
    hud->weapon.image = weapon_icon;
    auto* ammo = engine::Object::Create("Ammo", hud_object->transform)->AddComponent<engine::Text>();
    hud->weapon.ammo = ammo;
    // Makes a bar with its image on the same object; the fill of that image is what the checks
    // read.
    const auto bar = [&](const char* name) {
        engine::Object* o = engine::Object::Create(name, hud_object->transform);
        auto* made = o->AddComponent<TQ::SC_UI_Progress_Bar>();
        made->image = o->AddComponent<engine::Image>();
        return made;
    };
    TQ::SC_UI_Progress_Bar* health = bar("Health");
    TQ::SC_UI_Progress_Bar* speed = bar("Speed");
    hud->stat_health = health;
    hud->bar_speed_man = speed;
    engine::Object* wanted = engine::Object::Create("Wanted", hud_object->transform);
    hud->label_wanted = wanted->AddComponent<TQ::SC_UI_Base_Element>();
    engine::Object* inventory = engine::Object::Create("Inventory", hud_object->transform);
    hud->buttons.inventory = inventory->AddComponent<TQ::SC_Input_Button>();
    inventory->SetActive(false);
    Frames(1);
    // Called by hand because the controller's first frame ran in the fixture, before this HUD
    // existed.
    controller->Start();
    Frames(1);
    EXPECT_EQ(money->text, TQ::ClassMoney::Draw());
    // the button rules: bare hands hide the fire area, a free man has his inventory button
    EXPECT_FALSE(fire->GetObject().ActiveSelf());
    EXPECT_TRUE(inventory->ActiveSelf());
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_TRUE(foot->ActiveSelf());
    EXPECT_FALSE(riding->ActiveSelf());
    // the bars: health against its maximum, the speed level in force plus one against the highest plus one, and
    // the highest level while LeftShift is held
    man->health = man->health_max / 2;
    Frames(1);
    EXPECT_NEAR(health->image->fill_amount, 0.5f, 0.02f);
    // With a highest level of 2, for example, level 0 fills 1/3 of the bar and level 2 all of it;
    // adding one keeps the lowest level from showing as empty.
    const float levels = static_cast<float>(man->move.speed_level_max + 1);
    EXPECT_NEAR(speed->image->fill_amount, static_cast<float>(man->move.input->speed_level + 1) / levels, 1e-4f);
    script->KeyDown(KeyCode::LeftShift);
    Frames(2);
    EXPECT_NEAR(speed->image->fill_amount, 1.0f, 1e-4f);
    script->KeyUp(KeyCode::LeftShift);
    Frames(2);
    // the wanted label shows exactly while the man is wanted
    EXPECT_FALSE(wanted->ActiveSelf());
    // Set on the man directly, with no crime or case, since the label depends only on his level.
    man->wanted->level = 2;
    Frames(1);
    EXPECT_TRUE(wanted->ActiveSelf());
    man->wanted->level = 0;
    Frames(1);
    EXPECT_FALSE(wanted->ActiveSelf());

    hud->NextCamera();
    EXPECT_EQ(rig.rig->current_camera, 1);
    hud->NextWeapon();
    // The HUD command changes the weapon at once, but the fire area is shown by the controller's
    // update, hence the frame that follows.
    EXPECT_EQ(man->GetCurrentWeaponIndex(), 1);
    Frames(1);
    EXPECT_TRUE(fire->GetObject().ActiveSelf());
    // the weapon panel shows the revolver's icon and its ammunition
    const TQ::SC_Weapon* revolver = man->weapon.current_weapon.Get();
    ASSERT_NE(revolver, nullptr);
    ASSERT_NE(revolver->info, nullptr);
    EXPECT_NE(weapon_icon->sprite, nullptr);
    EXPECT_EQ(weapon_icon->sprite, revolver->info->Icon());
    EXPECT_TRUE(weapon_icon->Enabled());
    EXPECT_EQ(ammo->text, revolver->GetAmmoText());

    // holding the fire area asks for the pose in the same frame, and for the shot once the drawn revolver's muzzle
    // has come up toward the aim point
    man->ActivateWeapon(true);
    fire->pressed = true;
    Frames(1);
    EXPECT_TRUE(man->weapon.fire_pose);
    // The shot may be asked for in the first frame already or only after the muzzle has come up,
    // so the loop waits at most 60 frames and stops at the first request.
    bool asked = man->weapon.fire;
    for (int frame = 0; frame < 60 && !asked; ++frame) {
        Frames(1);
        asked = man->weapon.fire;
    }
    EXPECT_TRUE(asked);
    // Released before the weapon keys are tried, so no fire request runs on into that part.
    fire->pressed = false;

    // The same scroll is sent twice: blocked, it leaves the revolver at 1; unblocked, it goes back
    // to 0.
    hud->blocked_weapon = true;
    script->Scroll(Vector2(0, -1));
    Frames(2);
    EXPECT_EQ(man->GetCurrentWeaponIndex(), 1);
    hud->blocked_weapon = false;
    script->Scroll(Vector2(0, -1));
    Frames(2);
    EXPECT_EQ(man->GetCurrentWeaponIndex(), 0);

    // without a man only the money and the player panel's hiding remain
    controller->DestroyPlayer();
    // The update must cope with a HUD that has no man behind it and hide the player panel.
    Frames(2);
    EXPECT_FALSE(panel->ActiveSelf());
}

} // namespace
