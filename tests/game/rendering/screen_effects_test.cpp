// The gameplay screen effects of the main camera: the grey screen's switch and fade, the drunk effect's easing,
// sway and switching off, and what each draws.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/time.hpp"
#include "rendering/sc_alcohol_post_process.hpp"
#include "rendering/sc_black_white_post_process.hpp"
#include "tests/engine/render/render_test_support.hpp"

namespace {

using engine::Vector3;
using M_PostProcess::SC_Alcohol_Post_Process;
using M_PostProcess::SC_Black_White_Post_Process;

class ScreenEffectsTest : public kvtest::RenderTest
{
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        camera = kvtest::MakeCamera("Main Camera", Vector3(0, 1.5f, -5));
        camera->GetObject().SetTag("MainCamera");
        grey = camera->GetObject().AddComponent<SC_Black_White_Post_Process>();
        grey->settings = {{0.8f, 1.2f}, {1.1f, 0.9f}};
        grey->SetEnabled(false);
        drunk = camera->GetObject().AddComponent<SC_Alcohol_Post_Process>();
        drunk->SetEnabled(false);
    }
    void TearDown() override
    {
        engine::Time::time_scale = 1.0f;
        RenderTest::TearDown();
    }

    // the roll of the camera about its forward axis, degrees in -180..180
    float Roll() const
    {
        return engine::Mathf::DeltaAngle(0.0f, camera->GetTransform().LocalRotation().EulerAngles().z);
    }

    engine::Camera* camera = nullptr;
    SC_Black_White_Post_Process* grey = nullptr;
    SC_Alcohol_Post_Process* drunk = nullptr;
};

TEST_F(ScreenEffectsTest, The_grey_fade_runs_at_its_speed_of_game_time_and_an_immediate_switch_ends_it)
{
    struct Case
    {
        float start;
        bool on;
        float speed;
        float time_scale;
        // frames the fade runs, the one it starts in counted
        int frames;
        float intensity;
        bool enabled;
    };
    const Case cases[] = {
        // death offline: 0 to 1 at 0.5 per second, two seconds at normal speed
        {0.0f, true, 0.5f, 1.0f, 50, 0.5f, true},
        {0.0f, true, 0.5f, 1.0f, 102, 1.0f, true},
        // in slow motion it takes twice as long in real time
        {0.0f, true, 0.5f, 0.5f, 100, 0.5f, true},
        // a fade to 0 ends with the effect off
        {1.0f, false, 2.0f, 1.0f, 30, 0.0f, false},
        // already there: it ends at once, and at 0 the effect is off
        {0.0f, false, 1.0f, 1.0f, 1, 0.0f, false},
        // speed 0 is the slowest speed, not a fade that never moves
        {0.0f, true, 0.0f, 1.0f, 50, 0.0001f, true},
    };
    for (const Case& c : cases) {
        grey->Activate(c.start > 0.0f, -1);
        engine::Time::time_scale = c.time_scale;
        Frames(1);
        grey->Activate(c.on, 0, c.speed);
        Frames(c.frames - 1);
        EXPECT_NEAR(grey->intensity, c.intensity, 1e-5f) << c.speed << " " << c.frames;
        EXPECT_EQ(grey->Enabled(), c.enabled) << c.speed << " " << c.frames;
        engine::Time::time_scale = 1.0f;
    }
    // preset 0 came with the fade
    EXPECT_FLOAT_EQ(grey->brightness, 0.8f);

    grey->Activate(true, 0, 0.5f);
    Frames(10);
    ASSERT_TRUE(grey->Fading());
    grey->Activate(false, 1);
    EXPECT_FALSE(grey->Fading());
    EXPECT_EQ(grey->intensity, 0.0f);
    EXPECT_FALSE(grey->Enabled());
    EXPECT_FLOAT_EQ(grey->contrast, 0.9f);
    Frames(10);
    EXPECT_EQ(grey->intensity, 0.0f);
}

TEST_F(ScreenEffectsTest, A_preset_outside_the_list_keeps_brightness_and_contrast_with_one_warning)
{
    engine::LogCapture log;
    grey->Activate(true, 1);
    grey->Activate(true, 5);
    EXPECT_FLOAT_EQ(grey->brightness, 1.1f);
    EXPECT_FLOAT_EQ(grey->contrast, 0.9f);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "preset 5"), 1);
}

TEST_F(ScreenEffectsTest, The_grey_screen_draws_through_its_shader_while_it_has_intensity)
{
    grey->Activate(true, 1);
    Frames(1);
    const auto& blits = LastFrame().blits;
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0].shader, SC_Black_White_Post_Process::kShaderName);
    EXPECT_EQ(blits[0].destination, "");
    EXPECT_FLOAT_EQ(blits[0].properties.GetFloat(engine::PropertyToId("_Intensity")), 1.0f);
    EXPECT_FLOAT_EQ(blits[0].properties.GetFloat(engine::PropertyToId("_Contrast")), 0.9f);

    grey->Activate(false, -1);
    Frames(1);
    EXPECT_TRUE(LastFrame().blits.empty());
}

TEST_F(ScreenEffectsTest, The_drunk_effect_eases_to_full_in_ten_seconds_then_sways_within_its_amplitudes)
{
    drunk->Activate(true);
    drunk->strength = 1.0f;
    Frames(250);
    EXPECT_NEAR(drunk->current_strength, 0.5f, 0.01f);
    Frames(260);
    EXPECT_FLOAT_EQ(drunk->current_strength, 1.0f);
    float roll_min = 0, roll_max = 0, fov_min = 0, fov_max = 0;
    // a whole period of the slower wobble
    for (int frame = 0; frame < 500; ++frame) {
        Frames(1);
        roll_min = std::min(roll_min, Roll());
        roll_max = std::max(roll_max, Roll());
        fov_min = std::min(fov_min, drunk->fov_offset);
        fov_max = std::max(fov_max, drunk->fov_offset);
    }
    EXPECT_NEAR(roll_min, -5.0f, 0.05f);
    EXPECT_NEAR(roll_max, 5.0f, 0.05f);
    EXPECT_NEAR(fov_min, -3.0f, 0.05f);
    EXPECT_NEAR(fov_max, 3.0f, 0.05f);
    const auto& blits = LastFrame().blits;
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0].shader, SC_Alcohol_Post_Process::kShaderName);
    EXPECT_FLOAT_EQ(blits[0].properties.GetFloat(engine::PropertyToId("_Strength")), 1.0f);
}

TEST_F(ScreenEffectsTest, The_drunk_effect_eases_out_and_switches_itself_off_and_leaves_no_sway_when_switched_off)
{
    struct Case
    {
        bool switch_off;
    };
    for (const Case c : {Case{false}, Case{true}}) {
        drunk->Activate(true);
        drunk->strength = 0.5f;
        drunk->current_strength = 0.5f;
        Frames(40);
        ASSERT_GT(std::fabs(Roll()), 0.1f);
        if (c.switch_off) {
            drunk->Activate(false);
        } else {
            // the man sobers up: the effect follows at 0.1 per second
            drunk->strength = 0.0f;
            Frames(249);
            EXPECT_TRUE(drunk->Enabled());
            Frames(3);
        }
        EXPECT_FALSE(drunk->Enabled()) << c.switch_off;
        EXPECT_FALSE(drunk->activate);
        EXPECT_EQ(drunk->current_strength, 0.0f);
        EXPECT_EQ(drunk->strength, 0.0f);
        EXPECT_NEAR(Roll(), 0.0f, 1e-3f) << c.switch_off;
        EXPECT_NEAR(drunk->fov_offset, 0.0f, 1e-4f) << c.switch_off;
    }
}

} // namespace
