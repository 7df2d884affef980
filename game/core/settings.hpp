#pragma once
// The options store: one per scene that carries it. It reads the player's options from the preference store,
// applies them to the engine and to the components they concern, writes every option back at each change, selects
// the quality tier the graphics option names, combines it with the thermal controller's multipliers and the open
// window's frame-rate cap, and holds the time scale that slow motion and pausing change. The options live in the
// preference store (saved); the tiers are editor data of the scene; the thermal and window caps live with the scene.

#include <string_view>
#include <vector>

#include "core/core_flow_texts.hpp"
#include "engine/core/component.hpp"
#include "engine/core/method.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/signal.hpp"
#include "engine/data/reflect.hpp"

namespace TQ {

class Settings : public engine::Component
{
    KV_COMPONENT(Settings, engine::Component)
    KV_METHODS(KV_METHOD(MaximumLOD_100), KV_METHOD(MaximumLOD_200), KV_METHOD(MaximumLOD_300),
               KV_METHOD(MaximumLOD_400), KV_METHOD(MaximumLOD_500), KV_METHOD(MaximumLOD_600),
               KV_METHOD(WATER_NORMAL_0), KV_METHOD(WATER_NORMAL_1))

public:
    enum class EnumSettingLevel : int
    {
        Off = 0,
        Low = 1,
        Medium = 2,
        High = 3,
    };
    // what an SC_Settings_Object follows
    enum class EnumSettingsObject : int
    {
        Particles = 0,
    };

    // one quality tier, one per engine quality level (editor data)
    class ClassGraphicsSettings
    {
    public:
        // objects switched by particle level, animal step effects
        EnumSettingLevel particles = EnumSettingLevel::Off;
        bool post_process = false;
        // the hub's combat effects
        bool decals = false;
        bool impacts = false;
        bool muzzle_flash = false;
        bool bullet_trails = false;
        // ejected cartridge shells
        bool shells = false;
        // the main camera's depth texture inside water areas
        bool camera_depth_texture = false;
        // the tier's resolution factor
        float DPI = 1.0f;
        float LOD_bias = 1.0f;
        int shadow_distance = 30;
        // the engine's global maximum shader level of detail
        int shader_LOD = 100;
        // population limits of the camera's surroundings
        int max_vehicles_count = 5;
        int max_mans_count = 10;
        int max_animals_count = 5;
        int max_birds_count = 10;
        // the population's distance factor
        float distance_index = 1.0f;
        // the scale of the camera's render-texture copy
        float render_texture_scale = 1.0f;
        // the particle budget factor
        float particles_count = 1.0f;

        KV_FIELDS(ClassGraphicsSettings, particles, post_process, decals, impacts, muzzle_flash, bullet_trails, shells,
                  camera_depth_texture, DPI, LOD_bias, shadow_distance, shader_LOD, max_vehicles_count, max_mans_count,
                  max_animals_count, max_birds_count, distance_index, render_texture_scale, particles_count)
    };

    // the time-scale holder: slow motion on death, pauses of windows, the default at spawn. SetTime, SetDefaultTime
    // and Pause do nothing while online play is on (the room's time cannot stop for one player).
    class ClassTime
    {
    public:
        // the engine's values when the scene started
        float default_time_scale = 1.0f;
        float default_fixed_delta_time = 0.02f;
        // the values in force outside a pause
        float current_time_scale = 1.0f;
        float current_fixed_delta_time = 0.02f;

        // captures the engine's time scale and fixed step as default and current values
        void Load();
        void SetTime(float timeScale, float fixedDeltaTime);
        void SetDefaultTime();
        // time scale 0 when on, else the current time scale
        void Pause(bool on);
        void SetFixedDeltaTime(float step);
    };

    static constexpr std::string_view SAVE_KEY_LANGUAGE = CoreFlowTexts::kKeyLanguage;
    static constexpr std::string_view SAVE_KEY_FPS = CoreFlowTexts::kKeyFpsCounter;
    static constexpr std::string_view SAVE_KEY_FPSLIMIT = CoreFlowTexts::kKeyFpsLimit;
    static constexpr std::string_view SAVE_KEY_GRAPHICS = CoreFlowTexts::kKeyGraphics;
    static constexpr std::string_view SAVE_KEY_SENSITIVITY = CoreFlowTexts::kKeySensitivity;
    static constexpr std::string_view SAVE_KEY_VOLUME = CoreFlowTexts::kKeyVolume;
    static constexpr std::string_view SAVE_KEY_VOLUME_MUSIC = CoreFlowTexts::kKeyVolumeMusic;
    static constexpr std::string_view SAVE_KEY_APC = CoreFlowTexts::kKeyAPC;
    static constexpr std::string_view SAVE_KEY_DPI = CoreFlowTexts::kKeyDPI;

    // the options store of the current scene; reads null once its object is gone
    static inline engine::Ref<Settings> Instance;

    // one quality tier per engine quality level
    std::vector<ClassGraphicsSettings> graphics_settings;
    ClassTime time_settings;
    // raised after a quality tier is applied
    engine::Signal<> on_settings_changed;
    // raised after the thermal particle multiplier changes
    engine::Signal<> on_particles_changed;
    // the frame-rate cap of the open window (the window manager writes it)
    int Windows_FPS = 60;
    // the thermal controller's frame-rate cap and multipliers
    int APC_FPS = 60;
    float APC_DPI = 1.0f;
    float APC_LOD = 1.0f;
    float APC_Shadows = 1.0f;
    float APC_Particles = 1.0f;
    // the tier in force
    ClassGraphicsSettings current_graphics_settings;
    // the frame-rate choices
    std::vector<int> fps_limits = {30, 45, 60};

    // setters: each writes its option under its key and applies it
    void SetGraphicsSettings(int index);
    void SetResolution(float value);
    void SetFpsCounter(bool on);
    void SetFpsLimit(int index);
    void SetSensitivity(float value);
    void SetVolume(float value);
    void SetVolumeMusic(float value);
    void SetAPC(bool on);
    // passes the language index to the localisation; nothing is stored here
    void SetLanguage(int index);
    void SetPhysics(float step);

    // getters
    float GetResolution() const;
    bool GetFpsCounter() const;
    int GetFpsLimit() const;
    bool GetAPC() const;
    float GetVolume() const;
    float GetVolumeMusic() const;
    float GetSensitivity() const;
    int GetLanguage() const;
    int GetGraphicsSettingsLevel() const;
    // the tier in force of the current options store (a default tier when there is none)
    static const ClassGraphicsSettings& GetCurrentGraphicsSettings();
    float GetParticlesCount() const;
    EnumSettingLevel GetSettingsLevelObject(EnumSettingsObject kind) const;

    // thermal quality inputs
    void Set_APC_FPS(int value);
    void Set_APC_DPI(float m);
    void Set_APC_LOD(float m);
    void Set_APC_Shadows(float m);
    void Set_APC_Particles(float m);

    // re-applies the stored frame-rate index (after the window manager set Windows_FPS)
    void SetCurrentFpsLimit();
    // re-evaluates the main camera's depth texture (the water area calls it)
    void SetCameraDepthTexture();

    // development commands
    void MaximumLOD_100() { SetMaximumLOD(100); }
    void MaximumLOD_200() { SetMaximumLOD(200); }
    void MaximumLOD_300() { SetMaximumLOD(300); }
    void MaximumLOD_400() { SetMaximumLOD(400); }
    void MaximumLOD_500() { SetMaximumLOD(500); }
    void MaximumLOD_600() { SetMaximumLOD(600); }
    void WATER_NORMAL_0();
    void WATER_NORMAL_1();
    // switches a global shader keyword and logs the keyword followed by "True" or "False"
    void SwitchShaderKeyword(bool on, std::string_view keyword);

    void Awake() override;
    void Start() override;

    KV_FIELDS(Settings, graphics_settings)

private:
    void SetMaximumLOD(int lod);
};

} // namespace TQ
