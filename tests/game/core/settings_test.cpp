/*
 * Checks how Settings turns stored options into engine values: frame rate, volume, resolution
 * factor, quality tier, time scale and camera depth texture. A test stores preferences first, then
 * calls Make, which wakes a Settings object carrying a list of tiers, and reads both the engine's
 * static values and the preferences written back. Thermal multipliers and caps, the APC members,
 * are set on the object to see how they combine with the player's choice. Other tests cover
 * objects that follow the particle level and the move away from an older language option.
 */
#include <gtest/gtest.h>

#include "core/sc_localization.hpp"
#include "core/sc_settings_object.hpp"
#include "core/settings.hpp"
#include "engine/assets/template.hpp"
#include "engine/audio/audio_listener.hpp"
#include "engine/core/application.hpp"
#include "engine/core/time.hpp"
#include "engine/data/preferences.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/quality_settings.hpp"
#include "engine/render/render.hpp"
#include "engine/render/shader.hpp"
#include "multiplayer/network.hpp"
#include "player_ui/sc_camera.hpp"
#include "tests/game/core/core_flow_fixture.hpp"
#include "world/sc_water_area.hpp"

namespace {

using engine::Preferences;
using engine::QualitySettings;
using TQ::Settings;
using Level = Settings::EnumSettingLevel;

class SettingsTest : public kvtest::CoreFlowTest
{
protected:
    void SetUp() override
    {
        CoreFlowTest::SetUp();
        // Settings writes to these engine statics, which outlive a test, so they start from known
        // values here.
        QualitySettings::Reset();
        engine::AudioListener::volume = 1.0f;
        engine::Application::target_frame_rate = -1;
    }

    // an options store whose tiers are in place when it wakes, as the scene's data puts them
    Settings& Make(std::vector<Settings::ClassGraphicsSettings> tiers = Tiers())
    {
        // Waking waits until the return, after the tiers have been moved in. Preferences that
        // should count at waking must therefore be stored before Make is called.
        const engine::CreationBatch batch;
        auto* settings = engine::Object::Create("Settings")->AddComponent<Settings>();
        settings->graphics_settings = std::move(tiers);
        return *settings;
    }
    // one tier per engine quality level; tier i has particles level i % 4 and LOD bias i + 1
    static std::vector<Settings::ClassGraphicsSettings> Tiers()
    {
        std::vector<Settings::ClassGraphicsSettings> tiers(static_cast<std::size_t>(QualitySettings::Count()));
        for (std::size_t i = 0; i < tiers.size(); ++i) {
            // The level repeats every four tiers: tier 2 is Medium, and tier 4 has remainder 0
            // like tier 0, which is Off. The other values grow with the index, so a result tells
            // which tier was applied; tier 2 has LOD bias 3, shadow distance 30 and shader LOD
            // 300.
            tiers[i].particles = static_cast<Level>(i % 4);
            tiers[i].LOD_bias = static_cast<float>(i + 1);
            tiers[i].shadow_distance = 10 * static_cast<int>(i + 1);
            tiers[i].shader_LOD = 100 * static_cast<int>(i + 1);
            tiers[i].DPI = 1.0f;
        }
        return tiers;
    }
};

TEST_F(SettingsTest, A_first_start_writes_the_default_options)
{
    Settings& settings = Make();
    Frames(1);
    EXPECT_EQ(Settings::Instance.Get(), &settings);
    // The fallback of -1 differs from the expected value, so the check fails if the option was
    // never written. Index 2 is the 60 frames per second choice.
    EXPECT_EQ(Preferences::GetInt("S_Fps_Limit", -1), 2);
    EXPECT_EQ(engine::Application::target_frame_rate, 60);
    EXPECT_FLOAT_EQ(Preferences::GetFloat("S_Volume", -1), 0.7f);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume, 0.7f);
    EXPECT_EQ(Preferences::GetInt("S_APC", -1), 1);
    EXPECT_EQ(Preferences::GetInt("S_Fps_Counter", -1), 0);
    // The default tier is whatever level the engine is already at, not a fixed number.
    EXPECT_EQ(Preferences::GetInt("S_Graphics", -1), QualitySettings::GetQualityLevel());
    EXPECT_EQ(engine::QualitySettings::vsync_count, 0);
}

TEST_F(SettingsTest, Stored_options_out_of_range_are_clamped_when_applied)
{
    struct Case
    {
        const char* key;
        float stored;
        float applied;
    };
    const std::vector<Case> cases = {
        {"S_Fps_Limit", 7, 2},     {"S_Fps_Limit", -1, 0}, {"S_Volume", 5.0f, 1.0f},
        {"S_Volume", -2.0f, 0.0f}, {"S_Graphics", 40, 0},  {"S_Graphics", -3, 0},
    };
    for (const Case& c : cases) {
        // Run again for each case so that no option written by the one before is still stored.
        SetUp();
        if (std::string_view(c.key) == "S_Volume") {
            // The type matters as well as the value: volume is kept as a float, the other two as
            // integers.
            Preferences::SetFloat(c.key, c.stored);
        } else {
            Preferences::SetInt(c.key, static_cast<int>(c.stored));
        }
        Settings& settings = Make();
        Frames(1);
        const std::string key = c.key;
        if (key == "S_Fps_Limit") {
            // The corrected index is written back to the preferences, so a stored 7 is read as 2
            // afterwards. For the volume, only the value that reaches the listener is checked.
            EXPECT_EQ(Preferences::GetInt(key), static_cast<int>(c.applied)) << key << " " << c.stored;
            EXPECT_EQ(engine::Application::target_frame_rate, settings.fps_limits[static_cast<int>(c.applied)]);
        } else if (key == "S_Volume") {
            EXPECT_FLOAT_EQ(engine::AudioListener::volume, c.applied) << key << " " << c.stored;
        } else {
            // The highest level depends on how many the engine has, so it is computed: 40 becomes
            // Count() - 1 and -3 becomes 0.
            const int expected = c.stored < 0 ? 0 : QualitySettings::Count() - 1;
            EXPECT_EQ(QualitySettings::GetQualityLevel(), expected) << key << " " << c.stored;
            EXPECT_EQ(Preferences::GetInt(key), expected) << key << " " << c.stored;
        }
    }
}

TEST_F(SettingsTest, The_frame_rate_is_the_lowest_of_the_three_caps)
{
    struct Case
    {
        int thermal;
        int window;
        int index;
        int expected;
    };
    const std::vector<Case> cases = {
        {45, 30, 2, 45}, {60, 30, 2, 30}, {60, 60, 2, 60}, {60, 60, 0, 30}, {20, 60, 1, 20},
    };
    Settings& settings = Make();
    for (const Case& c : cases) {
        settings.APC_FPS = c.thermal;
        settings.Windows_FPS = c.window;
        // Selects a frame rate by index (0 is 30, 1 is 45, 2 is 60) and applies it together with
        // the two caps set just before.
        settings.SetFpsLimit(c.index);
        EXPECT_EQ(engine::Application::target_frame_rate, c.expected) << c.thermal << " " << c.window;
    }
    // a new thermal cap re-applies the stored choice (index 1, 45 frames per second)
    settings.Windows_FPS = 60;
    // The last case left index 1 stored. A cap of 30 lies below its 45 and wins; back at 60 the
    // cap no longer binds and 45 returns, so the cap has not overwritten the player's choice.
    settings.Set_APC_FPS(30);
    EXPECT_EQ(engine::Application::target_frame_rate, 30);
    settings.Set_APC_FPS(60);
    EXPECT_EQ(engine::Application::target_frame_rate, 45);
}

TEST_F(SettingsTest, The_resolution_factor_is_the_tier_times_the_option_within_a_fifth_and_one)
{
    Settings& settings = Make();
    struct Case
    {
        float tier_dpi;
        float option;
        float factor;
    };
    // 1 x 0.1 is below the floor and becomes 0.2, 1 x 1.5 is cut to 1, and 0.8 x 0.5 gives 0.4
    // unchanged.
    for (const Case& c : std::vector<Case>{{1, 0.1f, 0.2f}, {1, 1.5f, 1}, {0.8f, 0.5f, 0.4f}}) {
        settings.current_graphics_settings.DPI = c.tier_dpi;
        settings.SetResolution(c.option);
        EXPECT_FLOAT_EQ(QualitySettings::resolution_scaling_fixed_dpi_factor, c.factor) << c.option;
        // The preference keeps the option as given, even where the applied factor was limited.
        EXPECT_FLOAT_EQ(Preferences::GetFloat("S_DPI"), c.option);
    }
    // The tier factor is still 0.8 from the last case. The thermal factor takes the place of the
    // option here: 0.8 x 0.1 = 0.08, whereas including the stored 0.5 would give 0.04.
    settings.Set_APC_DPI(0.1f);
    EXPECT_FLOAT_EQ(QualitySettings::resolution_scaling_fixed_dpi_factor, 0.08f) << "the thermal factor is not clamped";
}

TEST_F(SettingsTest, A_tier_applies_its_values_with_the_thermal_multipliers)
{
    Settings& settings = Make();
    // Stored after Settings has woken, so the 0.5 factor below shows that applying a tier reads
    // this option again.
    Preferences::SetFloat("S_DPI", 0.5f);
    settings.APC_LOD = 0.5f;
    settings.APC_Shadows = 2.0f;
    int changed = 0;
    // Subscribed after Make, so the count covers just the tier change below and nothing done while
    // waking.
    settings.on_settings_changed.Subscribe([&changed] { ++changed; });

    settings.SetGraphicsSettings(2);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    // Tier 2 has a bias of 3, times 0.5 is 1.5; its shadow distance of 30, times 2, is 60. The
    // shader LOD has no multiplier here and stays 300.
    EXPECT_FLOAT_EQ(QualitySettings::lod_bias, 1.5f);
    EXPECT_FLOAT_EQ(QualitySettings::shadow_distance, 60.0f);
    EXPECT_FLOAT_EQ(QualitySettings::resolution_scaling_fixed_dpi_factor, 0.5f);
    EXPECT_EQ(engine::Shader::global_maximum_lod, 300);
    EXPECT_EQ(Preferences::GetInt("S_Graphics"), 2);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(Settings::GetCurrentGraphicsSettings().particles, Level::Medium);

    settings.Set_APC_Particles(0.5f);
    settings.current_graphics_settings.particles_count = 0.8f;
    // The tier's particle count times the thermal factor: 0.8 x 0.5 = 0.4.
    EXPECT_FLOAT_EQ(settings.GetParticlesCount(), 0.4f);
}

TEST_F(SettingsTest, The_time_scale_follows_pauses_and_slow_motion_offline_only)
{
    Settings& settings = Make();
    auto& time = settings.time_settings;
    time.SetTime(0.3f, 0.006f);
    EXPECT_FLOAT_EQ(engine::Time::time_scale, 0.3f);
    EXPECT_FLOAT_EQ(engine::Time::fixed_delta_time, 0.006f);
    time.Pause(true);
    EXPECT_FLOAT_EQ(engine::Time::time_scale, 0.0f);
    // Ending a pause returns to the slow motion that was running, 0.3, and not to normal speed.
    time.Pause(false);
    EXPECT_FLOAT_EQ(engine::Time::time_scale, 0.3f);
    time.SetDefaultTime();
    EXPECT_FLOAT_EQ(engine::Time::time_scale, 1.0f);
    EXPECT_FLOAT_EQ(engine::Time::fixed_delta_time, 0.02f);

    // From here on the game counts as networked, and the pause and slow motion calls must leave
    // the engine's time alone.
    TQ::Network::Activate = true;
    time.Pause(true);
    time.SetTime(0.1f, 0.002f);
    EXPECT_FLOAT_EQ(engine::Time::time_scale, 1.0f);
    EXPECT_FLOAT_EQ(engine::Time::fixed_delta_time, 0.02f);
    // Set by hand to a value that is not the default; otherwise a SetDefaultTime that still acted
    // would go unnoticed.
    engine::Time::time_scale = 0.5f;
    time.SetDefaultTime();
    EXPECT_FLOAT_EQ(engine::Time::time_scale, 0.5f);
}

TEST_F(SettingsTest, A_settings_object_follows_the_particle_level_of_the_tier)
{
    Settings& settings = Make();
    // Tier 1 carries Low, below the Medium the object asks for, so its first event, on the first
    // frame, is the off one.
    settings.SetGraphicsSettings(1);

    auto* object = engine::Object::Create("Smoke")->AddComponent<TQ::SC_Settings_Object>();
    object->settings_level = Level::Medium;
    std::vector<bool> shown;
    object->on_settings_on.AddListener([&shown] { shown.push_back(true); });
    object->on_settings_off.AddListener([&shown] { shown.push_back(false); });
    Frames(1);
    // tiers 1, 2, 3, 4 carry particles Low, Medium, High, Off
    for (const int tier : {2, 3, 4}) {
        settings.SetGraphicsSettings(tier);
    }
    // First frame Low: off. Then Medium: on, High: on again, Off: off. The second true shows that
    // an event fires per tier change, even when the object's state stays the same.
    EXPECT_EQ(shown, (std::vector<bool>{false, true, true, false}));

    // Once destroyed, the object must no longer react to tier changes, so the count stays at four.
    engine::Destroy(&object->GetObject());
    Frames(1);
    settings.SetGraphicsSettings(2);
    EXPECT_EQ(shown.size(), 4u);
}

TEST_F(SettingsTest, A_settings_object_from_scene_data_switches_the_object_its_events_name)
{
    Settings& settings = Make();
    settings.SetGraphicsSettings(1);
    // The events name their target by id 1, the Smoke object, and settings_level 2 is Medium. The
    // switch sits on a separate object, so turning Smoke off does not turn off the component that
    // has to turn it on again.
    const auto scene = engine::Template::Parse(engine::Json::parse(R"({"objects": [
        {"id": 1, "name": "Smoke", "components": []},
        {"id": 2, "name": "Smoke Switch", "components": [{"type": "SC_Settings_Object", "id": 3, "fields": {
            "settings_level": 2,
            "on_settings_on": [{"target": 1, "component": "GameObject", "method": "SetActive", "bool": true}],
            "on_settings_off": [{"target": 1, "component": "GameObject", "method": "SetActive", "bool": false}]
        }}]}
    ]})"),
                                               "smoke.json", nullptr);
    ASSERT_NE(scene, nullptr);
    // Smoke comes first in the object list, so it is the first one built.
    engine::Object* smoke = scene->Build().front();
    Frames(1);
    EXPECT_FALSE(smoke->ActiveSelf()) << "particles Low, below Medium";
    // tiers 2, 3, 4 carry particles Medium, High, Off
    for (const auto& [tier, shown] : std::vector<std::pair<int, bool>>{{2, true}, {3, true}, {4, false}}) {
        settings.SetGraphicsSettings(tier);
        EXPECT_EQ(smoke->ActiveSelf(), shown) << "tier " << tier;
    }
}

TEST_F(SettingsTest, The_language_index_of_an_older_version_moves_once_unless_a_language_is_saved)
{
    struct Case
    {
        const char* saved;
        bool language_kept;
    };
    // The old index 1 is carried over when no language is saved; a saved "es" wins and the index
    // is just dropped.
    for (const Case& c : std::vector<Case>{{nullptr, false}, {"es", true}}) {
        SetUp();
        Preferences::SetInt("S_Language", 1);
        if (c.saved != nullptr) {
            Preferences::SetString("language", c.saved);
        }
        Make();
        // No frame has run since Make, so the move happens while Settings wakes. Deleting the old
        // key is what keeps it from happening again at the next start.
        EXPECT_FALSE(Preferences::HasKey("S_Language"));
        EXPECT_TRUE(TQ::SC_Localization::HasSavedLanguage());
        if (c.language_kept) {
            EXPECT_EQ(Preferences::GetString("language"), c.saved);
        }
    }
}

TEST_F(SettingsTest, An_old_language_option_that_is_not_an_index_chooses_no_language)
{
    // Text, a fraction and an index beyond the languages: the old key is removed in each case, but
    // nothing is saved in its place.
    const std::vector<std::pair<const char*, void (*)()>> cases = {
        {"text", [] { Preferences::SetString("S_Language", "ru"); }},
        {"float", [] { Preferences::SetFloat("S_Language", 1.5f); }},
        {"out of range", [] { Preferences::SetInt("S_Language", 99); }},
    };
    for (const auto& [name, store] : cases) {
        SetUp();
        store();
        Make();
        EXPECT_FALSE(Preferences::HasKey("S_Language")) << name;
        EXPECT_FALSE(TQ::SC_Localization::HasSavedLanguage()) << name << ": the system language still decides";
    }
}

TEST_F(SettingsTest, Without_tiers_the_stored_graphics_level_is_only_clamped_to_the_engine_levels)
{
    Preferences::SetInt("S_Graphics", 3);
    // An empty list must not pull the level down to 0; 3 is a valid engine level, so it is kept
    // and stays stored.
    Make({});
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
    EXPECT_EQ(Preferences::GetInt("S_Graphics"), 3);
}

TEST_F(SettingsTest, In_a_water_area_a_tier_with_the_depth_texture_gives_the_main_camera_one_that_shaders_read)
{
    engine::Render::Install();
    engine::Render::Reset();
    auto tiers = Tiers();
    // Tier 2 alone asks for the depth texture, so tier 1 can serve as the counterexample later.
    tiers[2].camera_depth_texture = true;
    Settings& settings = Make(tiers);
    auto* camera = engine::Object::Create("Main Camera")->AddComponent<engine::Camera>();
    engine::Object::Create("Rig")->AddComponent<TQ::SC_Camera>()->main = camera;
    Frames(1);

    // Two conditions have to hold together, being in a water area and having a tier that wants the
    // texture; the steps below take away one at a time.
    TQ::SC_Water_Area::InWaterArea = true;
    settings.SetGraphicsSettings(2);
    // The texture is looked for after a frame, not straight after the tier is applied.
    Frames(1);
    EXPECT_EQ(camera->depth_texture_mode, engine::kDepthTexture);
    ASSERT_NE(camera->DepthTexture(), nullptr);
    EXPECT_EQ(engine::Shader::GetGlobalTexture("_CameraDepthTexture"), camera->DepthTexture());

    // out of the water, and in the water on a tier without it: none
    TQ::SC_Water_Area::InWaterArea = false;
    // Entering or leaving water changes no tier, so the camera is updated through this separate
    // call.
    settings.SetCameraDepthTexture();
    Frames(1);
    EXPECT_EQ(camera->DepthTexture(), nullptr);
    // The shader global must be cleared too, or shaders would go on reading a texture the camera
    // no longer has.
    EXPECT_EQ(engine::Shader::GetGlobalTexture("_CameraDepthTexture"), nullptr);
    TQ::SC_Water_Area::InWaterArea = true;
    settings.SetGraphicsSettings(1);
    Frames(1);
    EXPECT_EQ(camera->DepthTexture(), nullptr);
    // A static flag that would otherwise carry over into later tests.
    TQ::SC_Water_Area::InWaterArea = false;
    engine::Render::Reset();
}

} // namespace
