// The floating joystick: dead zone, the centre that jumps under a new finger, and the wider catch of a held finger.
// The screen is 1280x720, so scale is 200 pixels: knob travel 80 px, catch radius 200 px; the resting centre
// (0.15, 0.75 from the top) is the touch point (192, 180).

#include <gtest/gtest.h>

#include <vector>

#include "player_ui/sc_input_joystick.hpp"
#include "tests/game/player_ui/hud_fixture.hpp"

namespace {

using engine::Vector2;
using TQ::SC_Input_Joystick;

constexpr Vector2 kCentre{192, 180};

class SC_Input_Joystick_Test : public kvtest::HudTest
{
protected:
    SC_Input_Joystick* MakeJoystick(bool statical)
    {
        engine::Object* object = engine::UI::CreateObject("joystick", &Root().GetObject().transform);
        auto* joystick = object->AddComponent<SC_Input_Joystick>();
        joystick->statical = statical;
        UseTouches();
        // the first frame sets the pixel scale
        Frames(1);
        return joystick;
    }

    void Touch(Vector2 at)
    {
        script->TouchBegin(0, at);
        script->NextFrame();
        Frames(1);
    }
    void Move(Vector2 at)
    {
        script->TouchMove(0, at);
        script->NextFrame();
        Frames(1);
    }
    void Release()
    {
        script->TouchEnd(0);
        script->NextFrame();
        Frames(2);
    }
};

TEST_F(SC_Input_Joystick_Test, Deflections_of_0_6_or_less_give_no_direction)
{
    struct Case
    {
        Vector2 offset;
        Vector2 direction;
    };
    const std::vector<Case> cases = {
        {{40, 0}, {0, 0}},            // 0.5
        {{48, 0}, {0, 0}},            // 0.6 exactly: still inside the dead zone
        {{56, 0}, {0.7f, 0}},         // 0.7
        {{160, 0}, {1, 0}},           // beyond the knob's travel: clamped
        {{0, 60}, {0, 0.75f}},        // up is positive
        {{-40, -40}, {-0.5f, -0.5f}}, // each axis 0.5, length above 0.6
    };
    for (const Case& c : cases) {
        SetUp();
        SC_Input_Joystick* joystick = MakeJoystick(true);
        Touch(kCentre + c.offset);
        EXPECT_NEAR(joystick->GetDirection().x, c.direction.x, 1e-4f) << c.offset.x << "," << c.offset.y;
        EXPECT_NEAR(joystick->GetDirection().y, c.direction.y, 1e-4f) << c.offset.x << "," << c.offset.y;
        Release();
        EXPECT_EQ(joystick->GetDirection(), Vector2());
        TearDown();
    }
}

TEST_F(SC_Input_Joystick_Test, A_new_touch_inside_the_catch_radius_moves_the_centre_under_the_finger)
{
    SC_Input_Joystick* joystick = MakeJoystick(false);
    const Vector2 finger = kCentre + Vector2(120, 0);
    Touch(finger);
    Frames(1);
    // from the next frame on the finger rests at the centre: no direction
    EXPECT_TRUE(joystick->pressed);
    EXPECT_EQ(joystick->GetDirection(), Vector2());
    EXPECT_NEAR(joystick->position1.x, finger.x, 0.01f);
    Move(finger + Vector2(60, 0));
    EXPECT_NEAR(joystick->GetDirection().x, 0.75f, 1e-4f);
    // released, the centre goes back to its resting place (once a frame without the finger has passed)
    Release();
    Frames(2);
    EXPECT_NEAR(joystick->position1.x, kCentre.x, 0.01f);
}

TEST_F(SC_Input_Joystick_Test, A_statical_joystick_keeps_its_centre)
{
    SC_Input_Joystick* joystick = MakeJoystick(true);
    Touch(kCentre + Vector2(120, 0));
    Frames(1);
    EXPECT_NEAR(joystick->position1.x, kCentre.x, 0.01f);
    EXPECT_EQ(joystick->GetDirection(), Vector2(1, 0));
}

TEST_F(SC_Input_Joystick_Test, A_held_finger_is_caught_to_1_5_times_the_radius_a_new_one_only_to_the_radius)
{
    struct Case
    {
        const char* what;
        bool held_from_inside;
        float distance;
        bool caught;
    };
    const std::vector<Case> cases = {
        {"a held finger drifting to 280 px", true, 280, true},
        {"a held finger drifting past 300 px", true, 310, false},
        {"a new finger at 280 px", false, 280, false},
        {"a new finger at 190 px", false, 190, true},
    };
    for (const Case& c : cases) {
        SetUp();
        SC_Input_Joystick* joystick = MakeJoystick(true);
        if (c.held_from_inside) {
            Touch(kCentre + Vector2(150, 0));
            Move(kCentre + Vector2(c.distance, 0));
        } else {
            Touch(kCentre + Vector2(c.distance, 0));
        }
        Frames(1);
        EXPECT_EQ(joystick->pressed, c.caught) << c.what;
        EXPECT_EQ(joystick->GetDirection().x, c.caught ? 1.0f : 0.0f) << c.what;
        TearDown();
    }
}

} // namespace
