// The rules the player controller applies to the HUD each frame: which control shows, the fire pose's hold, the
// joystick over the keys and the aim point carried from one frame to the next.

#include <gtest/gtest.h>

#include <vector>

#include "player_ui/sc_input_rules.hpp"
#include "tests/game/player_ui/hud_template_fixture.hpp"

namespace {

using engine::Vector2;
using engine::Vector3;
using Rules = TQ::SC_Input_Rules;

// a man on foot with a revolver drawn that can reload, his living horse 20 m away, two camera modes
Rules::ClassManState Armed()
{
    // Each test starts from this man and changes only what it is about. Flags not set here keep
    // their defaults; the first row of the table below shows that they add nothing to hide a
    // control.
    Rules::ClassManState man;
    man.weapon_count = 2;
    // The table treats weapon 0 as bare hands, so 1 is what counts as a drawn weapon.
    man.current_weapon = 1;
    man.can_reload = true;
    man.horse_exists = true;
    man.horse_alive = true;
    // Twenty metres lies beyond the 10 m boundary tested below, so the call button shows in every
    // row that leaves the horse alone.
    man.horse_distance = 20;
    man.camera_cycle_length = 2;
    return man;
}

TEST(SC_Input_Rules_Test, Each_control_shows_by_its_rule)
{
    struct Case
    {
        const char* what;
        // A plain function pointer: only lambdas without captures convert to it, so a row can
        // change nothing but the man it is given.
        void (*change)(Rules::ClassManState&);
        // weapon, fire, reload, call horse, heal horse, camera, inventory
        Rules::ClassControls shown;
    };
    // The seven flags of a row are read by position, in the order noted in the struct. The row
    // without weapons shows that fire and reload follow the current weapon and not the count:
    // current_weapon is still 1 there, so both stay while the weapon control goes. The two
    // distance rows fix the boundary: 10 m hides the call button, 10.5 m shows it.
    const std::vector<Case> cases = {
        {"armed on foot", [](Rules::ClassManState&) {}, {true, true, true, true, false, true, true}},
        {"bare hands",
         [](Rules::ClassManState& m) { m.current_weapon = 0; },
         {true, false, false, true, false, true, true}},
        {"a weapon that cannot reload",
         [](Rules::ClassManState& m) { m.can_reload = false; },
         {true, true, false, true, false, true, true}},
        {"no weapon at all",
         [](Rules::ClassManState& m) { m.weapon_count = 0; },
         {false, true, true, true, false, true, true}},
        {"carrying a pickup",
         [](Rules::ClassManState& m) { m.carries_pickup = true; },
         {false, false, false, true, false, true, false}},
        {"using an object on foot",
         [](Rules::ClassManState& m) { m.uses_object = true; },
         {false, false, false, true, false, true, false}},
        {"using a seat in a vehicle",
         [](Rules::ClassManState& m) { m.uses_object = m.in_vehicle = true; },
         {true, false, false, true, false, true, false}},
        {"the horse at exactly 10 m",
         [](Rules::ClassManState& m) { m.horse_distance = 10; },
         {true, true, true, false, false, true, true}},
        {"the horse at 10.5 m",
         [](Rules::ClassManState& m) { m.horse_distance = 10.5f; },
         {true, true, true, true, false, true, true}},
        {"a dead horse",
         [](Rules::ClassManState& m) { m.horse_alive = false; },
         {true, true, true, false, true, true, true}},
        {"no horse",
         [](Rules::ClassManState& m) { m.horse_exists = false; },
         {true, true, true, false, false, true, true}},
        {"arrested", [](Rules::ClassManState& m) { m.arrested = true; }, {true, true, true, false, false, true, false}},
        {"one camera mode",
         [](Rules::ClassManState& m) { m.camera_cycle_length = 1; },
         {true, true, true, true, false, false, true}},
    };
    for (const Case& c : cases) {
        // A fresh man for each row, so that one row's change cannot leak into the next.
        Rules::ClassManState man = Armed();
        c.change(man);
        EXPECT_EQ(Rules::ButtonRules(man), c.shown) << c.what;
    }
}

TEST(SC_Input_Rules_Test, The_fire_pose_holds_a_second_after_the_last_shot_and_while_zoomed)
{
    // One call of Update: the first three members go in, fire and pose are what must come out.
    struct Step
    {
        float seconds;
        bool fire_area;
        bool zoom;
        bool fire;
        bool pose;
    };
    // frames of 0.1 s
    const std::vector<Step> steps = {
        {0.1f, false, false, false, false}, {0.1f, true, false, true, true},   // held: fire and pose
        {0.1f, false, false, false, true},  {0.8f, false, false, false, true}, // 0.9 s after release: still posed
        {0.2f, false, false, false, false},                                    // 1.1 s: down
        {0.1f, false, true, false, true},   {5.0f, false, true, false, true},  // the zoom toggle holds it
        {0.1f, false, false, false, false},
    };
    // One object goes through all the steps because it carries the time since the last shot, so
    // the order of the steps matters. After the release 0.1 + 0.8 = 0.9 s keeps the pose and
    // another 0.2 s makes 1.1 s and drops it. Zoom leaves no such hold: the last step is only 0.1
    // s after it and the pose is already down.
    Rules::ClassFire fire;
    int i = 0;
    for (const Step& s : steps) {
        const Rules::ClassFireRequest request = fire.Update(s.seconds, s.fire_area, s.zoom, false, false);
        EXPECT_EQ(request.fire, s.fire) << "step " << i;
        EXPECT_EQ(request.fire_pose, s.pose) << "step " << i;
        ++i;
    }
}

TEST(SC_Input_Rules_Test, A_shot_aims_at_the_point_of_the_previous_frames_camera_ray)
{
    Rules::ClassFire fire;
    // Aim stores the point and the next Update hands it out, so Aim has to come first. With a hit
    // the given point is used as it is; origin and direction do not matter.
    fire.Aim(true, {3, 1, 8}, {0, 1.6f, 0}, {0, 0, 1});
    EXPECT_EQ(fire.Update(0.02f, true, false, false, false).aim_point, Vector3(3, 1, 8));
    // the ray of this frame misses: the next frame aims 1000 units ahead
    fire.Aim(false, {}, {0, 1.6f, 0}, {1, 0, 0});
    // Without a hit the point comes from the ray: (0, 1.6, 0) + 1000 * (1, 0, 0) = (1000, 1.6, 0).
    EXPECT_EQ(fire.Update(0.02f, true, false, false, false).aim_point, Vector3(1000, 1.6f, 0));
}

TEST(SC_Input_Rules_Test, Any_joystick_direction_replaces_the_keys)
{
    struct Case
    {
        Vector2 keys;
        Vector2 joystick;
        Vector2 move;
    };
    // The vector is replaced as a whole, not axis by axis: in the last row the keys' x of 1 is
    // lost although the joystick's x is 0.
    const std::vector<Case> cases = {
        {{0, 1}, {0, 0}, {0, 1}},
        // drunk offsets on the keys are replaced as well
        {{0.45f, 0.8f}, {0.7f, 0}, {0.7f, 0}},
        {{1, 1}, {0, -0.61f}, {0, -0.61f}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Rules::MoveInput(c.keys, c.joystick), c.move);
    }
}

class SC_Input_Rules_Hud_Test : public kvtest::HudTemplateTest
{
};

TEST_F(SC_Input_Rules_Hud_Test, The_hud_shows_the_rules_controls_and_a_jailed_man_never_sees_fire_or_reload)
{
    Rules::ClassManState man = Armed();
    // Within 10 m, so the call button must be hidden while fire and reload show. The first pass
    // thus checks both outcomes.
    man.horse_distance = 5;
    hud->ApplyButtonRules(Rules::ButtonRules(man));
    EXPECT_TRUE(hud->buttons.fire->GetObject().ActiveSelf());
    EXPECT_TRUE(hud->buttons.reload->GetObject().ActiveSelf());
    EXPECT_FALSE(hud->buttons.call_horse->GetObject().ActiveSelf());
    // The block is set before the rules are applied again, which proves that a later
    // ApplyButtonRules does not lift it. The rules alone would still show fire and reload to an
    // arrested man, as the table's row for him says.
    hud->BlockedWeapon(true);
    man.arrested = true;
    hud->ApplyButtonRules(Rules::ButtonRules(man));
    EXPECT_FALSE(hud->buttons.fire->GetObject().ActiveSelf());
    EXPECT_FALSE(hud->buttons.reload->GetObject().ActiveSelf());
    // The inventory button is hidden by the arrest rule itself; the weapon block has no part in
    // it.
    EXPECT_FALSE(hud->buttons.inventory->GetObject().ActiveSelf());
}

} // namespace
