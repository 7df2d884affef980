// The frame counter's text: the mean rate in its colour, the low mark after the first half minute, the device
// temperature, and no change at any other speed than normal.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/object.hpp"
#include "engine/core/time.hpp"
#include "engine/ui/text.hpp"
#include "player_ui/sc_input_fps.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using TQ::SC_Input_Fps;

// Runs frames of a chosen length and compares the counter's label, markup included, with the exact
// text expected. The label and the counter sit on the same object, and the text is renewed after
// every fifty frames, so the tests run whole batches of fifty to keep one rate from mixing with
// the next. The temperature is a static field shared by all counters.
class FpsTest : public kvtest::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        engine::Object* object = engine::Object::Create("Fps");
        label = object->AddComponent<engine::Text>();
        fps = object->AddComponent<SC_Input_Fps>();
        fps->draw_fps = true;
    }
    void TearDown() override
    {
        // The static value outlives the fixture, so without this reset a temperature would show up
        // in the next test's text.
        SC_Input_Fps::Temperature = 0;
        EngineTest::TearDown();
    }

    engine::Text* label = nullptr;
    SC_Input_Fps* fps = nullptr;
};

TEST_F(FpsTest, The_mean_of_fifty_frames_shows_in_the_colour_of_its_rate_with_the_temperature_when_known)
{
    struct Case
    {
        double frame_seconds;
        int temperature;
        std::string text;
    };
    // The rate is cut to a whole number: 1.01 / 0.02 = 50.5 shows 50, 1.01 * 30 = 30.3 shows 30
    // and 1.01 / 0.1 = 10.1 shows 10. A temperature of 0 means unknown and adds nothing.
    const std::vector<Case> cases = {
        // 1.01 / 0.02 s = 50.5 a frame
        {0.02, 0, "FPS: <color=lime>50</color>"},
        {1.0 / 30.0, 0, "FPS: <color=yellow>30</color>"},
        {0.1, 0, "FPS: <color=red>10</color>"},
        {0.02, 47, "FPS: <color=lime>50</color> (<color=red>47\u00b0</color>)"},
        {0.02, 43, "FPS: <color=lime>50</color> (<color=yellow>43\u00b0</color>)"},
        {0.02, 40, "FPS: <color=lime>50</color> (<color=lime>40\u00b0</color>)"},
    };
    for (const Case& c : cases) {
        SC_Input_Fps::Temperature = c.temperature;
        Frames(50, c.frame_seconds);
        EXPECT_EQ(label->text, c.text) << c.frame_seconds << " " << c.temperature;
    }
}

TEST_F(FpsTest, The_low_mark_counts_only_after_the_first_half_minute)
{
    fps->draw_low_fps = true;
    Frames(50, 0.02);
    EXPECT_EQ(label->text, "FPS: <color=lime>50</color> L 0");
    // With the first second this makes 32 s, past the half minute, so the low mark has taken its
    // first value.
    Frames(31 * 50, 0.02);
    EXPECT_EQ(label->text, "FPS: <color=lime>50</color> L 50");
    // slower frames lower it, faster ones do not raise it
    Frames(50, 0.04);
    // The batch before gave 1.01 / 0.04 = 25.25, shown as 25; this one brings the mean back to 50
    // while the mark stays.
    Frames(50, 0.02);
    EXPECT_EQ(label->text, "FPS: <color=lime>50</color> L 25");
}

TEST_F(FpsTest, In_slow_motion_or_pause_the_counter_keeps_its_last_text)
{
    Frames(50, 0.02);
    const std::string before = label->text;
    for (const float scale : {0.5f, 0.0f}) {
        engine::Time::time_scale = scale;
        // At normal speed two batches of these frames would show 10 in red, so an unchanged text
        // proves that they were not counted.
        Frames(100, 0.1);
        EXPECT_EQ(label->text, before) << scale;
    }
}

} // namespace
