#pragma once
// The grey screen: an image effect on the main camera that turns the picture grey while certain windows are open
// (preset 1, at once) and fades in when the player dies offline (preset 0, at 0.5 per second). The camera rig holds
// it and switches it; it draws only while enabled. Per scene.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/routine.hpp"
#include "engine/data/reflect.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/material.hpp"

namespace M_PostProcess {

class SC_Black_White_Post_Process : public engine::ImageEffect
{
    KV_COMPONENT(SC_Black_White_Post_Process, engine::ImageEffect)

public:
    // a preset of brightness and contrast, chosen by index (0 death, 1 windows)
    class ClassSettings
    {
    public:
        float brightness = 1.0f;
        float contrast = 1.0f;

        KV_FIELDS(ClassSettings, brightness, contrast)
    };

    // the shader's property names
    static constexpr const char* kIntensity = "_Intensity";
    static constexpr const char* kBrightness = "_Brightness";
    static constexpr const char* kContrast = "_Contrast";
    // the shader the material is built from when the scene names none
    static constexpr const char* kShaderName = "Hidden/QD/Black_White";
    // the slowest fade: a speed of 0 would never arrive
    static constexpr float kMinFadeSpeed = 0.0001f;

    // the shader of the grey-screen material, by name
    std::string shader = kShaderName;
    float brightness = 1.0f;
    float contrast = 1.0f;
    // strength of the effect, 0 to 1
    float intensity = 0.0f;
    std::vector<ClassSettings> settings;

    KV_FIELDS(SC_Black_White_Post_Process, shader, brightness, contrast, intensity, settings)

    void Awake() override;
    void OnRenderImage(engine::RenderTexture& source, engine::RenderTexture* destination) override;

    // Switches at once: stops a running fade, applies preset settings when it is 0 or more, sets the intensity to 1
    // or 0 and enables or disables the component to match.
    void Activate(bool activate, int settings_index);
    // Fades: enables the component, stops a running fade, applies preset settings when it is 0 or more, then moves
    // the intensity toward 1 or 0 at fade_speed per second of game time; reaching 0 disables the component.
    void Activate(bool activate, int settings_index, float fade_speed);
    // Copies brightness and contrast of preset index; an index outside the list changes nothing (one warning).
    void SetSettings(int index);

    // a fade is running
    bool Fading() const { return fading_; }
    // null when no shader was found
    engine::Material* GetMaterial() const { return material_.get(); }

private:
    engine::Routine FadeRoutine(float target, float duration);
    void StopFade();

    engine::RoutineHandle fade_routine_;
    // set while the fade routine runs (it may end inside StartCoroutine, before its handle is known)
    bool fading_ = false;
    std::unique_ptr<engine::Material> material_;
};

} // namespace M_PostProcess
