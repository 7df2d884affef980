/*
 * Restores the stored options in two stages and turns them into engine state. Awake captures the
 * time values, moves an old language index and applies the quality tier and resolution; Start then
 * applies the options that mostly belong to other components, such as input, camera and music.
 * Those components are reached through their Instance references and skipped when absent, while
 * the stored option is kept. The chosen tier is copied into current_graphics_settings, which the
 * APC multipliers and most graphics getters work from, so a tier has to be applied before they
 * give meaningful results.
 */
#include "core/settings.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/modules/music.hpp"
#include "core/sc_localization.hpp"
#include "engine/audio/audio_listener.hpp"
#include "engine/core/application.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/data/preferences.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/quality_settings.hpp"
#include "engine/render/render_types.hpp"
#include "engine/render/shader.hpp"
#include "multiplayer/network.hpp"
#include "player_ui/sc_camera.hpp"
#include "player_ui/sc_input.hpp"
#include "rendering/adaptive_performance_controller.hpp"
#include "world/sc_water_area.hpp"

namespace TQ {

namespace {

// defaults of options that were never stored
constexpr float kDefaultResolution = 0.7f;
// An index into fps_limits, not a rate: with the default list {30, 45, 60} it selects 60.
constexpr int kDefaultFpsLimit = 2;
constexpr float kDefaultSensitivity = 1.0f;
constexpr float kDefaultVolume = 0.7f;
constexpr float kDefaultMusicVolume = 0.7f;
// the engine's resolution factor never goes below a fifth of the screen, nor above it
constexpr float kMinResolutionFactor = 0.2f;
constexpr float kMaxResolutionFactor = 1.0f;
// the settings window offers sensitivities in fiftieths up to this
constexpr float kMaxSensitivity = 10.0f;

// A stored float is not trusted: a value that is not a number gives the default, others are clamped.
float StoredFloat(std::string_view key, float default_value, float min, float max)
{
    const float value = engine::Preferences::GetFloat(key, default_value);
    // The finite check has to come first, because std::clamp returns a NaN unchanged. Infinity
    // also gives the default, while a stored 1.7 with the range 0 to 1 becomes 1.
    return std::isfinite(value) ? std::clamp(value, min, max) : default_value;
}

const Settings::ClassGraphicsSettings& DefaultTier()
{
    // A function-local static lives until the program ends, so callers may hold the returned
    // reference without an options store.
    static const Settings::ClassGraphicsSettings tier;
    return tier;
}

} // namespace

// time scale

void Settings::ClassTime::Load()
{
    // Whatever the engine holds at this moment becomes the default. SceneLoader::LoadScene resets
    // both values before a switch, so a scene reached that way starts from normal time.
    default_time_scale = engine::Time::time_scale;
    default_fixed_delta_time = engine::Time::fixed_delta_time;
    current_time_scale = default_time_scale;
    current_fixed_delta_time = default_fixed_delta_time;
}

void Settings::ClassTime::SetTime(float timeScale, float fixedDeltaTime)
{
    if (Network::Activate) {
        return;
    }
    // The current values are updated along with the engine's, because Pause reads them to find the
    // speed to return to.
    engine::Time::time_scale = timeScale;
    engine::Time::fixed_delta_time = fixedDeltaTime;
    current_time_scale = timeScale;
    current_fixed_delta_time = fixedDeltaTime;
}

void Settings::ClassTime::SetDefaultTime()
{
    if (Network::Activate) {
        return;
    }
    engine::Time::time_scale = default_time_scale;
    engine::Time::fixed_delta_time = default_fixed_delta_time;
    current_time_scale = default_time_scale;
    current_fixed_delta_time = default_fixed_delta_time;
}

void Settings::ClassTime::Pause(bool on)
{
    if (Network::Activate) {
        return;
    }
    // current_time_scale is left alone, so a pause during slow motion returns to it: 0.3 becomes 0
    // and then 0.3 again.
    engine::Time::time_scale = on ? 0.0f : current_time_scale;
}

void Settings::ClassTime::SetFixedDeltaTime(float step)
{
    // Takes effect during online play too, since it changes the step size and not the speed of
    // time. The default moves as well, so SetDefaultTime later keeps this step.
    engine::Time::fixed_delta_time = step;
    default_fixed_delta_time = step;
    current_fixed_delta_time = step;
}

// life cycle

void Settings::Awake()
{
    // Set first, because applying the tier below raises on_settings_changed and a handler may ask
    // GetCurrentGraphicsSettings, which looks here.
    Instance = this;
    // every engine quality level needs its tier: the settings window offers them all
    const std::size_t levels = static_cast<std::size_t>(engine::QualitySettings::Count());
    // Too few tiers are only reported; SetGraphicsSettings limits the index to the tiers that
    // exist, so the scene still runs.
    if (graphics_settings.size() < levels) {
        const engine::Scene* scene = GetObject().GetScene();
        engine::Log::Error(std::string(CoreFlowTexts::kCheckSettings) +
                           (scene != nullptr ? scene->Name() : GetObject().Name()) +
                           ": graphics_settings: " + std::to_string(graphics_settings.size()) + " tiers, " +
                           std::to_string(levels) + " needed (one per quality level)");
    }
    // the engine derives the ambient light from RenderSettings on every frame, so it needs no refresh here
    time_settings.Load();
    if (engine::Preferences::HasKey(SAVE_KEY_LANGUAGE)) {
        // the language index of an older version moves once into the localisation's saved language
        if (!SC_Localization::HasSavedLanguage()) {
            // a value that is not an integer names no language (-1 is refused), so the system language decides
            SC_Localization::SetLanguage(engine::Preferences::GetInt(SAVE_KEY_LANGUAGE, -1));
        }
        // Removed even when a saved language already existed, so the old index can never override
        // a later choice.
        engine::Preferences::DeleteKey(SAVE_KEY_LANGUAGE);
    }
    // The tier comes before the resolution, because SetResolution multiplies by the DPI of the
    // tier in force. Without a stored choice the engine's present quality level is kept.
    SetGraphicsSettings(engine::Preferences::GetInt(SAVE_KEY_GRAPHICS, engine::QualitySettings::GetQualityLevel()));
    SetResolution(StoredFloat(SAVE_KEY_DPI, kDefaultResolution, 0.0f, 1.0f));
}

void Settings::Start()
{
    // Each option goes through its setter, so a missing or out-of-range value is written back in
    // its corrected form. Only a stored 1 counts as on.
    SetFpsCounter(engine::Preferences::GetInt(SAVE_KEY_FPS, 0) == 1);
    SetFpsLimit(engine::Preferences::GetInt(SAVE_KEY_FPSLIMIT, kDefaultFpsLimit));
    SetSensitivity(StoredFloat(SAVE_KEY_SENSITIVITY, kDefaultSensitivity, 0.0f, kMaxSensitivity));
    SetVolume(StoredFloat(SAVE_KEY_VOLUME, kDefaultVolume, 0.0f, 1.0f));
    SetVolumeMusic(StoredFloat(SAVE_KEY_VOLUME_MUSIC, kDefaultMusicVolume, 0.0f, 1.0f));
    SetAPC(engine::Preferences::GetInt(SAVE_KEY_APC, 1) == 1);
}

// setters

void Settings::SetGraphicsSettings(int index)
{
    // a stored tier that the scene does not have (an older version, another device) is clamped to the nearest one
    const int tiers = static_cast<int>(graphics_settings.size());
    const int levels = engine::QualitySettings::Count();
    // With 3 tiers and 6 engine levels the highest index is 2, so a stored 5 becomes 2. Without
    // tiers the engine's level count is the limit. The outer max keeps the upper bound from
    // falling below 0, which std::clamp requires.
    index = std::clamp(index, 0, std::max((tiers > 0 ? std::min(tiers, levels) : levels) - 1, 0));
    current_graphics_settings = tiers > 0 ? graphics_settings[static_cast<std::size_t>(index)] : DefaultTier();
    // The engine level is switched before the tier's own values are written, so those have the
    // last word.
    engine::QualitySettings::SetQualityLevel(index);

    const ClassGraphicsSettings& tier = current_graphics_settings;
    // The APC multipliers persist across a tier change: with APC_LOD at 0.5, a tier bias of 2
    // gives 1.
    engine::QualitySettings::lod_bias = APC_LOD * tier.LOD_bias;
    engine::QualitySettings::shadow_distance = APC_Shadows * static_cast<float>(tier.shadow_distance);
    engine::QualitySettings::resolution_scaling_fixed_dpi_factor =
        engine::Preferences::GetFloat(SAVE_KEY_DPI, 0.0f) * tier.DPI;
    engine::Shader::global_maximum_lod = tier.shader_LOD;
    // Needs the new tier in current_graphics_settings, since the tier decides whether the depth
    // texture is permitted.
    SetCameraDepthTexture();

    // The clamped index is stored, not the requested one, so the next start reads a valid tier.
    engine::Preferences::SetInt(SAVE_KEY_GRAPHICS, index);
    // Raised last, so handlers find the tier, the engine values and the stored index already
    // updated.
    on_settings_changed.Invoke();
}

void Settings::SetResolution(float value)
{
    // The player's own value is stored, not the product below, so it keeps its meaning when the
    // tier changes.
    engine::Preferences::SetFloat(SAVE_KEY_DPI, value);
    // A tier DPI of 0.3 with a value of 0.5 gives 0.15, which is raised to 0.2.
    engine::QualitySettings::resolution_scaling_fixed_dpi_factor =
        std::clamp(current_graphics_settings.DPI * value, kMinResolutionFactor, kMaxResolutionFactor);
}

void Settings::SetFpsCounter(bool on)
{
    engine::Preferences::SetInt(SAVE_KEY_FPS, on ? 1 : 0);
    if (SC_Input* input = SC_Input::Instance.Get()) {
        input->ActivateFpsCounter(on);
    }
}

void Settings::SetFpsLimit(int index)
{
    // fps_limits must not be empty, or the upper bound would be -1, below the lower one.
    index = std::clamp(index, 0, static_cast<int>(fps_limits.size()) - 1);
    engine::Preferences::SetInt(SAVE_KEY_FPSLIMIT, index);
    // Vertical sync is turned off so that the target frame rate set below is what paces the
    // frames.
    engine::QualitySettings::vsync_count = 0;
    // the lowest of the three caps wins: the thermal one, the open window's, the player's choice
    const int limit = fps_limits[static_cast<std::size_t>(index)];
    if (APC_FPS < limit) {
        engine::Application::target_frame_rate = APC_FPS;
    } else if (Windows_FPS < limit) {
        engine::Application::target_frame_rate = Windows_FPS;
    } else {
        engine::Application::target_frame_rate = limit;
    }
}

void Settings::SetSensitivity(float value)
{
    // Stored even without a camera; GetSensitivity then falls back to this value.
    engine::Preferences::SetFloat(SAVE_KEY_SENSITIVITY, value);
    if (SC_Camera* camera = SC_Camera::Instance.Get()) {
        camera->sensitivity = value;
    }
}

void Settings::SetVolume(float value)
{
    engine::Preferences::SetFloat(SAVE_KEY_VOLUME, value);
    engine::AudioListener::volume = value;
}

void Settings::SetVolumeMusic(float value)
{
    engine::Preferences::SetFloat(SAVE_KEY_VOLUME_MUSIC, value);
    if (M_Music::Music* music = M_Music::Music::Instance.Get()) {
        music->SetVolume(value);
    }
}

void Settings::SetAPC(bool on)
{
    engine::Preferences::SetInt(SAVE_KEY_APC, on ? 1 : 0);
    if (AdaptivePerformanceController* controller = AdaptivePerformanceController::Instance.Get()) {
        controller->Activate(on);
    }
}

void Settings::SetLanguage(int index)
{
    SC_Localization::SetLanguage(index);
}

void Settings::SetPhysics(float step)
{
    // Goes through time_settings and not straight to the engine, so the default step follows and
    // SetDefaultTime does not bring the old one back.
    if (engine::Time::fixed_delta_time != step) {
        time_settings.SetFixedDeltaTime(step);
    }
}

// getters

float Settings::GetResolution() const
{
    // Awake stores a resolution through SetResolution, so the fallback of 0 is returned only if
    // the key is absent outside that sequence.
    return engine::Preferences::GetFloat(SAVE_KEY_DPI, 0.0f);
}

bool Settings::GetFpsCounter() const
{
    return engine::Preferences::GetInt(SAVE_KEY_FPS, 0) == 1;
}

int Settings::GetFpsLimit() const
{
    return engine::Preferences::GetInt(SAVE_KEY_FPSLIMIT, 0);
}

bool Settings::GetAPC() const
{
    return engine::Preferences::GetInt(SAVE_KEY_APC, 0) == 1;
}

float Settings::GetVolume() const
{
    // Reads the volume in force in the engine, not the stored one.
    return engine::AudioListener::volume;
}

float Settings::GetVolumeMusic() const
{
    const M_Music::Music* music = M_Music::Music::Instance.Get();
    return music != nullptr ? music->GetVolume() : kDefaultMusicVolume;
}

float Settings::GetSensitivity() const
{
    const SC_Camera* camera = SC_Camera::Instance.Get();
    return camera != nullptr ? camera->sensitivity
                             : engine::Preferences::GetFloat(SAVE_KEY_SENSITIVITY, kDefaultSensitivity);
}

int Settings::GetLanguage() const
{
    // A negative index, meaning no known language, is reported as 0 so that callers get a usable
    // list position.
    return std::max(SC_Localization::LanguageIndex(), 0);
}

int Settings::GetGraphicsSettingsLevel() const
{
    // SetGraphicsSettings gives the engine the same index it uses for the tier, so this level also
    // names the tier in force.
    return engine::QualitySettings::GetQualityLevel();
}

const Settings::ClassGraphicsSettings& Settings::GetCurrentGraphicsSettings()
{
    // With a live store the reference points into that component: its contents change with the
    // next tier, and it must not be kept beyond the component's life.
    const Settings* settings = Instance.Get();
    return settings != nullptr ? settings->current_graphics_settings : DefaultTier();
}

float Settings::GetParticlesCount() const
{
    return current_graphics_settings.particles_count * APC_Particles;
}

Settings::EnumSettingLevel Settings::GetSettingsLevelObject(EnumSettingsObject kind) const
{
    // A kind other than Particles reads as Off, so a new kind needs its own case here.
    return kind == EnumSettingsObject::Particles ? current_graphics_settings.particles : EnumSettingLevel::Off;
}

// thermal quality inputs

void Settings::Set_APC_FPS(int value)
{
    APC_FPS = value;
    // The cap must be stored first, because this call works out the target frame rate from it and
    // the saved index.
    SetCurrentFpsLimit();
}

void Settings::Set_APC_DPI(float m)
{
    APC_DPI = m;
    engine::QualitySettings::resolution_scaling_fixed_dpi_factor = current_graphics_settings.DPI * m;
}

void Settings::Set_APC_LOD(float m)
{
    APC_LOD = m;
    // Computed from the tier's value and not from the engine's present one, so repeated calls do
    // not add up: 0.8 set twice still gives 0.8 of the tier's bias.
    engine::QualitySettings::lod_bias = current_graphics_settings.LOD_bias * m;
}

void Settings::Set_APC_Shadows(float m)
{
    APC_Shadows = m;
    // The default distance of 30 with a multiplier of 0.5 gives 15.
    engine::QualitySettings::shadow_distance = static_cast<float>(current_graphics_settings.shadow_distance) * m;
}

void Settings::Set_APC_Particles(float m)
{
    APC_Particles = m;
    // No engine value is written here; listeners fetch the new product through GetParticlesCount.
    on_particles_changed.Invoke();
}

void Settings::SetCurrentFpsLimit()
{
    SetFpsLimit(engine::Preferences::GetInt(SAVE_KEY_FPSLIMIT, kDefaultFpsLimit));
}

void Settings::SetCameraDepthTexture()
{
    const SC_Camera* rig = SC_Camera::Instance.Get();
    engine::Camera* camera = rig != nullptr ? rig->main.Get() : nullptr;
    // Without a main camera nothing is remembered, so the mode is settled only by a later call.
    if (camera == nullptr) {
        return;
    }
    // Both conditions are needed: the tier permits the texture, and being in a water area gives it
    // a use. Elsewhere it is switched off.
    const bool depth = SC_Water_Area::InWaterArea && current_graphics_settings.camera_depth_texture;
    camera->depth_texture_mode = depth ? engine::kDepthTexture : engine::kDepthTextureNone;
}

// development commands

void Settings::SetMaximumLOD(int lod)
{
    // Not stored, and it lasts only until SetGraphicsSettings writes the tier's shader_LOD again.
    engine::Shader::global_maximum_lod = lod;
}

void Settings::WATER_NORMAL_0()
{
    engine::Shader::SetGlobalFloat(CoreFlowTexts::kShaderWaterNormal, 0.0f);
}

void Settings::WATER_NORMAL_1()
{
    engine::Shader::SetGlobalFloat(CoreFlowTexts::kShaderWaterNormal, 1.0f);
}

void Settings::SwitchShaderKeyword(bool on, std::string_view keyword)
{
    if (on) {
        engine::Shader::EnableKeyword(keyword);
    } else {
        engine::Shader::DisableKeyword(keyword);
    }
    engine::Log::Info(std::string(keyword) + " " + (on ? "True" : "False"));
}

} // namespace TQ
