/*
 * Draws the picture through a grey-screen material whose strength is either set at once or moved
 * by a coroutine. Both Activate overloads first stop a running fade, so a single writer drives the
 * intensity, and then load a preset if one is given. The fade routine disables the component
 * itself when it ends at 0.
 */
#include "rendering/sc_black_white_post_process.hpp"

#include <algorithm>
#include <string>

#include "core/functions.hpp"
#include "engine/core/log.hpp"
#include "engine/render/graphics.hpp"
#include "engine/render/shader.hpp"

namespace M_PostProcess {

void SC_Black_White_Post_Process::Awake()
{
    // built once; without a shader the effect copies the picture unchanged
    if (!shader.empty()) {
        if (const engine::Shader* found = engine::Shader::TryFind(shader)) {
            material_ = std::make_unique<engine::Material>(found);
            material_->name = "Black_White";
        } else {
            engine::Log::Warning("SC_Black_White_Post_Process: no shader \"" + shader + "\"; the picture stays");
        }
    }
}

void SC_Black_White_Post_Process::OnRenderImage(engine::RenderTexture& source, engine::RenderTexture* destination)
{
    // At intensity 0 a plain copy gives the picture without the material.
    if (material_ && intensity > 0.0f) {
        material_->SetFloat(kIntensity, intensity);
        material_->SetFloat(kBrightness, brightness);
        material_->SetFloat(kContrast, contrast);
        engine::Graphics::Blit(&source, destination, material_.get());
    } else {
        engine::Graphics::Blit(&source, destination);
    }
}

void SC_Black_White_Post_Process::Activate(bool activate, int settings_index)
{
    StopFade();
    // A negative index keeps the brightness and contrast already in use.
    if (settings_index >= 0) {
        SetSettings(settings_index);
    }
    intensity = activate ? 1.0f : 0.0f;
    SetEnabled(activate);
}

void SC_Black_White_Post_Process::Activate(bool activate, int settings_index, float fade_speed)
{
    if (!Enabled()) {
        SetEnabled(true);
    }
    StopFade();
    if (settings_index >= 0) {
        SetSettings(settings_index);
    }
    // Set before the start because the routine can finish inside StartCoroutine and clear the
    // flag; setting it afterwards would leave a finished fade marked as running. For example,
    // fading to 0 from intensity 0 skips the loop.
    fading_ = true;
    fade_routine_ = StartCoroutine(FadeRoutine(activate ? 1.0f : 0.0f, fade_speed));
    if (!fade_routine_) {
        // the object is inactive: no routine runs
        fading_ = false;
    }
}

void SC_Black_White_Post_Process::SetSettings(int index)
{
    // With two presets only 0 and 1 pass; otherwise the caller carries on with the old values.
    if (index < 0 || index >= static_cast<int>(settings.size())) {
        engine::Log::Warning("SC_Black_White_Post_Process.SetSettings: preset " + std::to_string(index) +
                             " is not in the list of " + std::to_string(settings.size()));
        return;
    }
    brightness = settings[static_cast<std::size_t>(index)].brightness;
    contrast = settings[static_cast<std::size_t>(index)].contrast;
}

void SC_Black_White_Post_Process::StopFade()
{
    // The flag decides, not the handle, since the handle may belong to a fade that has already
    // ended.
    if (fading_) {
        StopCoroutine(fade_routine_);
    }
    fading_ = false;
    fade_routine_ = {};
}

engine::Routine SC_Black_White_Post_Process::FadeRoutine(float target, float duration)
{
    // duration carries the speed, per second of game time
    const float speed = std::max(duration, kMinFadeSpeed);
    // The exact comparison relies on the last step landing on the target. At speed 0.5 a fade from
    // 0 to 1 takes about two seconds.
    while (intensity != target) {
        intensity = TQ::Functions::MoveTowards(intensity, target, speed);
        co_await engine::NextFrame{};
    }
    fading_ = false;
    fade_routine_ = {};
    intensity = target;
    if (target == 0.0f) {
        SetEnabled(false);
    }
}

} // namespace M_PostProcess
