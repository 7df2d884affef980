/*
 * Tests the input state that is rebuilt each frame from a scripted source. A test queues events on
 * script, where NextFrame() and Wait() move on to a later script frame; each engine frame then
 * plays one script frame, and the static Input queries show the result. Events are therefore
 * written ahead of the frames that consume them, and the number of engine frames run decides which
 * script frame a check sees. The last tests cover timelines in JSON and key names.
 */
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/input/scripted_input_source.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using engine::Input;
using engine::KeyCode;
using engine::TouchPhase;
using engine::Vector2;

class InputTest : public kvtest::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Input::Install();
        Input::Reset();
        // Comes after the reset, so the source is put into a fresh state. The fixture only points
        // at it and does not own it.
        script = &Input::UseScriptedSource();
    }

    engine::ScriptedInputSource* script = nullptr;
};

TEST_F(InputTest, Keys_are_pressed_held_and_released_in_their_own_frames)
{
    script->KeyDown(KeyCode::W);
    script->NextFrame();
    // The second call leaves a script frame without events, in which W is held but neither pressed
    // nor released.
    script->NextFrame();
    script->KeyUp(KeyCode::W);

    Frames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
    EXPECT_TRUE(Input::GetKey("w"));
    Frames(1);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::W));
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
    Frames(1);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
    Frames(1);
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::W));
    EXPECT_FALSE(Input::AnyKey());
}

TEST_F(InputTest, Horizontal_axis_rises_by_its_sensitivity_and_falls_by_its_gravity)
{
    // frames of 0.1 s: sensitivity 3 and gravity 3 move the value 0.3 a frame
    script->KeyDown(KeyCode::D);
    // The press is seen in five frames and the release lands in the sixth, where the raw value
    // drops to 0.
    script->Wait(5);
    script->KeyUp(KeyCode::D);
    struct Step
    {
        float axis;
        float raw;
    };
    // The rise stops at 1 instead of reaching 1.2, and the fall stops at 0 instead of -0.2. The
    // raw value jumps between 1 and 0 without smoothing.
    const std::vector<Step> steps = {{0.3f, 1}, {0.6f, 1}, {0.9f, 1}, {1.0f, 1}, {1.0f, 1},
                                     {0.7f, 0}, {0.4f, 0}, {0.1f, 0}, {0.0f, 0}};
    for (std::size_t i = 0; i < steps.size(); ++i) {
        Frames(1, 0.1);
        EXPECT_NEAR(Input::GetAxis("Horizontal"), steps[i].axis, 1e-4) << "frame " << i;
        EXPECT_EQ(Input::GetAxisRaw("Horizontal"), steps[i].raw) << "frame " << i;
    }
}

TEST_F(InputTest, Pressing_the_opposite_key_snaps_the_axis_through_zero)
{
    script->KeyDown(KeyCode::UpArrow);
    script->Wait(3);
    script->KeyUp(KeyCode::UpArrow);
    // Queued in the same script frame as the release of UpArrow. Without the snap the axis would
    // only fall from 0.9 to 0.6 in that frame.
    script->KeyDown(KeyCode::S);
    Frames(3, 0.1);
    EXPECT_NEAR(Input::GetAxis("Vertical"), 0.9f, 1e-4);
    Frames(1, 0.1);
    // snapped to 0, then one step down
    EXPECT_NEAR(Input::GetAxis("Vertical"), -0.3f, 1e-4);
}

TEST_F(InputTest, Mouse_axes_are_the_movement_of_the_frame_times_a_tenth)
{
    // Only sets the starting point. The next script frame moves by (30, -20), which times 0.1
    // gives 3 and -2, and the scroll of 2 gives 0.2.
    script->MouseMove({100, 100});
    script->NextFrame();
    script->MouseMove({130, 80});
    script->Scroll({0, 2});
    Frames(1);
    Frames(1);
    EXPECT_NEAR(Input::GetAxis("Mouse X"), 3.0f, 1e-5);
    EXPECT_NEAR(Input::GetAxis("Mouse Y"), -2.0f, 1e-5);
    EXPECT_NEAR(Input::GetAxis("Mouse ScrollWheel"), 0.2f, 1e-5);
    EXPECT_EQ(Input::MouseScrollDelta(), Vector2(0, 2));
    // A frame without mouse events has no movement, so the axis drops to exactly 0 at once instead
    // of easing out.
    Frames(1);
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
}

TEST_F(InputTest, Unknown_axis_reads_zero_with_one_warning)
{
    engine::LogCapture log;
    EXPECT_EQ(Input::GetAxis("Throttle"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Throttle"), 0.0f);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Throttle"), 1);
}

TEST_F(InputTest, Touch_phases_follow_the_script_and_lifted_touches_leave_the_next_frame)
{
    script->TouchBegin(3, {10, 10});
    script->NextFrame();
    script->TouchMove(3, {15, 12});
    script->NextFrame();
    // Leaves a script frame without events for finger 3, which makes the touch Stationary.
    script->NextFrame();
    script->TouchEnd(3);
    const std::vector<TouchPhase> phases = {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Stationary,
                                            TouchPhase::Ended};
    for (const TouchPhase phase : phases) {
        Frames(1);
        ASSERT_EQ(Input::TouchCount(), 1);
        EXPECT_EQ(Input::GetTouch(0).phase, phase);
        EXPECT_EQ(Input::GetTouch(0).finger_id, 3);
    }
    // TouchEnd gives no position, so the touch keeps the last one it moved to.
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(15, 12));
    Frames(1);
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, A_touch_lifted_in_the_frame_it_began_is_seen_beginning_and_then_ending)
{
    script->TouchBegin(0, {5, 5});
    // Begin and end share one script frame; the end is held back until the next engine frame so
    // that both phases can be seen.
    script->TouchEnd(0);
    Frames(1);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Frames(1);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(InputTest, Quick_taps_at_one_place_count_up_and_a_far_tap_starts_again)
{
    // The second tap is about 2.2 units from the first and counts as its repeat; the third is far
    // away and starts again at 1.
    const std::vector<std::pair<Vector2, int>> taps = {{{50, 50}, 1}, {{52, 51}, 2}, {{300, 300}, 1}};
    for (const auto& [where, count] : taps) {
        script->TouchBegin(0, where);
        script->NextFrame();
        script->TouchEnd(0);
        script->NextFrame();
        Frames(1);
        EXPECT_EQ(Input::GetTouch(0).tap_count, count);
        // Plays the script frame with the lift. Each tap queues two script frames, so two engine
        // frames keep both in step for the next tap.
        Frames(1);
    }
}

TEST_F(InputTest, The_mouse_is_a_touch_without_a_touch_screen_when_asked)
{
    Input::emulate_touches_with_mouse = true;
    // Puts the centre at (500, 250), so a finger at (x, y) is mirrored to (1000 - x, 500 - y):
    // (600, 300) gives (400, 200) and (650, 300) gives (350, 200).
    Input::screen_size = {1000, 500};
    // Alt stays down for the whole test and brings in the second finger, hence two touches from
    // one mouse button.
    script->KeyDown(KeyCode::LeftAlt);
    script->MouseDown(0, {600, 300});
    script->NextFrame();
    script->MouseMove({650, 300});
    script->NextFrame();
    script->MouseUp(0, {650, 300});
    Frames(1);
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(600, 300));
    // the second finger mirrors the first about the screen centre
    EXPECT_EQ(Input::GetTouch(1).position, Vector2(400, 200));
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(1).position, Vector2(350, 200));
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frames(1);
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, Touches_press_the_mouse_when_the_device_has_a_touch_screen)
{
    // Turns the mapping round: the touch now drives mouse button 0 and the mouse position.
    script->touch_screen = true;
    script->TouchBegin(0, {20, 30});
    script->NextFrame();
    script->TouchEnd(0);
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::MousePosition(), Vector2(20, 30));
    EXPECT_TRUE(Input::TouchSupported());
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, A_timeline_queues_events_by_frame)
{
    std::string error;
    ASSERT_TRUE(script->LoadTimeline(R"({"frames": [
        {"frame": 0, "events": [{"key_down": "Space"}, {"text": "ab"}]},
        {"frame": 2, "events": [{"key_up": "space"}, {"touch_begin": 1, "position": [7, 8]}]}]})",
                                     "run.json", &error))
        << error;
    Frames(1);
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    EXPECT_EQ(Input::InputString(), "ab");
    // The timeline lists no frame 1, so this frame has no events and Space simply stays held.
    Frames(1);
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    Frames(1);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(7, 8));
}

TEST_F(InputTest, A_malformed_timeline_names_the_place_of_the_fault)
{
    struct Case
    {
        const char* json;
        const char* expected;
    };
    // Each message starts with the file name and, once the JSON parses, the path to the bad value.
    // In the second case the stray x follows four spaces on the third line, hence column 5.
    const std::vector<Case> cases = {
        {"{", "run.json: not valid JSON"},
        {"{\n  \"frames\": [\n    x ]}", "run.json: not valid JSON: parse error at line 3, column 5"},
        {R"({"frames": [{"events": []}]})", "run.json: frames[0]: expected a \"frame\""},
        {R"({"frames": [{"frame": 1, "events": [{"key_down": "Warp"}]}]})",
         "run.json: frames[0].events[0].key_down: no key named 'Warp'"},
        {R"({"frames": [{"frame": 1, "events": [{"touch_begin": 0}]}]})",
         "run.json: frames[0].events[0].position: expected [x, y]"},
    };
    for (const Case& c : cases) {
        // A new source for each case, so nothing from a failed load reaches the next one.
        engine::ScriptedInputSource source;
        std::string error;
        EXPECT_FALSE(source.LoadTimeline(c.json, "run.json", &error)) << c.json;
        // rfind with position 0 can match only at the start, so this is a prefix test and the
        // parser's own wording may follow.
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
    }
}

TEST_F(InputTest, Key_names_read_both_ways)
{
    // Enum names and short lower-case spellings are both accepted. A plain "1" is the digit row,
    // while brackets as in "[5]" mean the keypad.
    const std::vector<std::pair<const char*, KeyCode>> names = {{"LeftArrow", KeyCode::LeftArrow},
                                                                {"left", KeyCode::LeftArrow},
                                                                {"a", KeyCode::A},
                                                                {"left shift", KeyCode::LeftShift},
                                                                {"Mouse0", KeyCode::Mouse0},
                                                                {"1", KeyCode::Alpha1},
                                                                {"f10", KeyCode::F10},
                                                                {"[5]", KeyCode::Keypad5}};
    for (const auto& [name, key] : names) {
        EXPECT_EQ(engine::KeyCodeFromName(name), key) << name;
    }
    EXPECT_EQ(engine::KeyCodeName(KeyCode::RightControl), "RightControl");
    EXPECT_FALSE(engine::KeyCodeFromName("hyperspace").has_value());
}

} // namespace
