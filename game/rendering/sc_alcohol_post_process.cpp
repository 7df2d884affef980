/*
 * Eases a strength toward a target set from outside and turns it into a camera roll, a
 * field-of-view offset and the inputs of a full-screen material. Start and Activate both go
 * through Prepare, which captures the rest rotation and builds the material. Update computes the
 * values of each frame, and OnRenderImage passes the strength to the shader.
 */
#include "rendering/sc_alcohol_post_process.hpp"

#include "core/functions.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/render/graphics.hpp"
#include "engine/render/shader.hpp"

namespace M_PostProcess {

void SC_Alcohol_Post_Process::Start()
{
    Prepare();
}

void SC_Alcohol_Post_Process::Prepare()
{
    // Start and Activate can both get here; a second capture could take a rolled rotation as the
    // rest pose.
    if (prepared_) {
        return;
    }
    prepared_ = true;
    startRotation = GetTransform().LocalRotation();
    if (!shader.empty()) {
        if (const engine::Shader* found = engine::Shader::TryFind(shader)) {
            material_ = std::make_unique<engine::Material>(found);
            material_->name = "Alcohol";
        } else {
            engine::Log::Warning("SC_Alcohol_Post_Process: no shader \"" + shader + "\"; the picture stays");
        }
    }
}

void SC_Alcohol_Post_Process::Update()
{
    current_strength = TQ::Functions::MoveTowards(current_strength, strength, kEaseSpeed);
    const float t = engine::Time::time;
    // The sine stays within -1 and 1, so strength 0.5 with a swayAngle of 5 rolls at most 2.5
    // degrees either way.
    const float roll = current_strength * swayAngle * engine::Mathf::Sin(t * swaySpeed);
    // Built from the rest rotation, not the current one, so rolls do not add up over frames.
    GetTransform().SetLocalRotation(startRotation * engine::Quaternion::AngleAxis(roll, engine::Vector3::forward));
    fov_offset = current_strength * fovAmplitude * engine::Mathf::Sin(t * fovSpeed);
    // Waiting for the eased value too lets the effect fade out after the target drops to 0.
    if (strength <= 0.0f && current_strength <= 0.0f && activate) {
        // the roll and offset of this frame are already neutral
        activate = false;
        strength = 0.0f;
        current_strength = 0.0f;
        SetEnabled(false);
    }
}

void SC_Alcohol_Post_Process::OnRenderImage(engine::RenderTexture& source, engine::RenderTexture* destination)
{
    // Without a material the picture still has to reach the destination, so it is copied
    // unchanged.
    if (!material_) {
        engine::Graphics::Blit(&source, destination);
        return;
    }
    material_->SetFloat(kStrength, current_strength);
    material_->SetFloat(kImageColorStrength, yellowGreenTint);
    material_->SetColor(kImageColor, imageColor);
    material_->SetFloat(kTimeValue, engine::Time::time);
    engine::Graphics::Blit(&source, destination, material_.get());
}

void SC_Alcohol_Post_Process::Activate(bool on)
{
    if (on == activate) {
        return;
    }
    // switched on before its first frame: the start pose is the one before any roll
    Prepare();
    activate = on;
    SetEnabled(on);
    if (!on) {
        strength = 0.0f;
        current_strength = 0.0f;
        // no roll and no field-of-view offset are left behind
        GetTransform().SetLocalRotation(startRotation);
        fov_offset = 0.0f;
    }
}

} // namespace M_PostProcess
