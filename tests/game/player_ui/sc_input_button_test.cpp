// The HUD button's gestures: tap, long press and drag, and the delayed release.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/time.hpp"
#include "player_ui/sc_input_button.hpp"
#include "tests/game/player_ui/hud_fixture.hpp"

namespace {

using engine::Vector2;
using TQ::SC_Input_Button;

// Plays mouse gestures on one HUD button and counts the clicks and long presses it reports.
// MakeButton sets the long-press time and the drag option, hooks both events to the fixture's
// counters and runs a frame before any input. The tests then queue mouse events frame by frame,
// run enough frames to play them, and compare the counters with the button's pressed and pressing
// flags. Since the release is delayed, the flags are checked a few frames after the mouse goes up.
class SC_Input_Button_Test : public kvtest::HudTest
{
protected:
    SC_Input_Button* MakeButton(float pressing_time, bool drag_view)
    {
        SC_Input_Button* button = Element<SC_Input_Button>("button");
        button->pressing_time = pressing_time;
        button->drag_view = drag_view;
        button->event_click.AddListener([this] { ++clicks; });
        button->event_pressing.AddListener([this] { ++long_presses; });
        Frames(1);
        return button;
    }

    int clicks = 0;
    int long_presses = 0;
};

TEST_F(SC_Input_Button_Test, Tap_long_press_and_drag_each_give_their_own_output)
{
    struct Case
    {
        const char* gesture;
        // frames held before release, and the pointer's moves while held (pixels, one a frame)
        int held_frames;
        std::vector<Vector2> moves;
        int clicks;
        int long_presses;
        bool view_output_while_dragging;
    };
    const std::vector<Case> cases = {
        {"a quick tap clicks and does not long-press", 2, {}, 1, 0, false},
        {"holding past the long-press time long-presses and does not click", 30, {}, 0, 1, false},
        {"a drag gives look output and never clicks", 1, {{30, 0}, {30, 10}, {30, 10}}, 0, 0, true},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh HUD and button, but the fixture object stays the same, so its
        // counters have to be cleared by hand.
        SetUp();
        clicks = 0;
        long_presses = 0;
        // long press after 0.3 s: 15 frames of 0.02 s
        SC_Input_Button* button = MakeButton(0.3f, true);
        Vector2 at{200, 200};
        script->MouseDown(0, at);
        script->NextFrame();
        bool output_seen = false;
        for (const Vector2& move : c.moves) {
            // Moves are steps from the last position: the drag case goes from (200, 200) through
            // (230, 200) and (260, 210) to (290, 220).
            at = at + move;
            script->MouseMove(at);
            script->NextFrame();
            Frames(1);
            // Look output lasts only for the frame of its drag event, so it is sampled after every
            // move and remembered.
            output_seen = output_seen || button->GetViewOutput().SqrMagnitude() > 0;
        }
        script->Wait(c.held_frames);
        script->MouseUp(0, at);
        script->NextFrame();
        // The script's wait needs held_frames frames to play; the three more cover the release and
        // its 0.01 s delay.
        Frames(static_cast<int>(c.held_frames) + 3);
        EXPECT_EQ(clicks, c.clicks) << c.gesture;
        EXPECT_EQ(long_presses, c.long_presses) << c.gesture;
        EXPECT_EQ(output_seen, c.view_output_while_dragging) << c.gesture;
        // the output belongs to the frames of drag events only
        EXPECT_EQ(button->GetViewOutput(), Vector2()) << c.gesture;
        EXPECT_FALSE(button->pressed) << c.gesture;
        TearDown();
    }
}

TEST_F(SC_Input_Button_Test, Pressed_holds_while_down_and_long_press_state_follows_the_time)
{
    SC_Input_Button* button = MakeButton(0.3f, false);
    script->MouseDown(0, {200, 200});
    script->NextFrame();
    Frames(2);
    EXPECT_TRUE(button->pressed);
    EXPECT_FALSE(button->pressing);
    // With the two frames before, 22 frames or 0.44 s have passed, beyond the 0.3 s limit.
    Frames(20);
    EXPECT_TRUE(button->pressing);
    script->MouseUp(0, {200, 200});
    script->NextFrame();
    Frames(1);
    // released: the state clears 0.01 s later, not at once
    Frames(2);
    EXPECT_FALSE(button->pressed);
    EXPECT_FALSE(button->pressing);
    // the release after a long press does not click, and the next tap clicks again
    EXPECT_EQ(clicks, 0);
    Click({200, 200});
    EXPECT_EQ(clicks, 1);
}

TEST_F(SC_Input_Button_Test, A_button_hidden_mid_press_clicks_again_on_its_next_tap)
{
    SC_Input_Button* button = MakeButton(0.1f, false);
    script->MouseDown(0, {200, 200});
    script->NextFrame();
    // Ten frames are 0.2 s, twice the long-press time, so the button is hidden in the middle of a
    // long press.
    Frames(10);
    ASSERT_TRUE(button->pressing);
    // Hiding must clear both flags at once, with no frame run and no mouse release.
    button->Activate(false);
    EXPECT_FALSE(button->pressed);
    EXPECT_FALSE(button->pressing);
    // The mouse goes up while the button is hidden, so the press that began on it has no normal
    // end there.
    script->MouseUp(0, {200, 200});
    script->NextFrame();
    Frames(2);
    button->Activate(true);
    Frames(1);
    // A long press suppresses the click of its own release; that must not carry over to this tap.
    Click({200, 200});
    EXPECT_EQ(clicks, 1);
}

TEST_F(SC_Input_Button_Test, Another_pointer_button_is_ignored)
{
    SC_Input_Button* button = MakeButton(0.0f, false);
    script->MouseDown(1, {200, 200});
    script->NextFrame();
    // The press and the release of pointer button 1 are checked apart, since a click would come
    // only with the release.
    Frames(2);
    EXPECT_FALSE(button->pressed);
    script->MouseUp(1, {200, 200});
    script->NextFrame();
    Frames(2);
    EXPECT_EQ(clicks, 0);
}

} // namespace
