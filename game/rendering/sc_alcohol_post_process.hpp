#pragma once
// The drunk effect: an image effect on the main camera that tints and distorts the picture, rolls the camera and
// wobbles its field of view while the player's man is drunk. The camera rig switches it on and writes its target
// strength from the man's alcohol level; it eases toward it and switches itself off once both strengths are 0.
// Per scene.

#include <memory>
#include <string>

#include "engine/core/math.hpp"
#include "engine/data/reflect.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/material.hpp"

namespace M_PostProcess {

class SC_Alcohol_Post_Process : public engine::ImageEffect
{
    KV_COMPONENT(SC_Alcohol_Post_Process, engine::ImageEffect)

public:
    // the shader's property names
    static constexpr const char* kStrength = "_Strength";
    static constexpr const char* kImageColorStrength = "_ImageColorStrength";
    static constexpr const char* kImageColor = "_ImageColor";
    static constexpr const char* kTimeValue = "_TimeValue";
    // the shader the material is built from when the scene names none
    static constexpr const char* kShaderName = "Hidden/QD/Alcohol";
    // how fast the strength in use follows the target strength, per second
    static constexpr float kEaseSpeed = 0.1f;

    // target strength, 0 to 1, written by the camera rig
    float strength = 0.0f;
    // amount of the image tint
    float yellowGreenTint = 0.35f;
    // tint colour
    engine::Color imageColor = engine::Color(1, 1, 1, 1);
    // roll amplitude in degrees at full strength
    float swayAngle = 5.0f;
    // angular frequency of the roll, radians per second
    float swaySpeed = 0.8f;
    // field-of-view amplitude in degrees at full strength
    float fovAmplitude = 3.0f;
    // angular frequency of the field-of-view wobble, radians per second
    float fovSpeed = 0.7f;
    // the shader of the drunk material, by name
    std::string shader = kShaderName;
    // the effect is switched on
    bool activate = false;
    // the strength in use, eased toward strength
    float current_strength = 0.0f;

    // the field-of-view offset of this frame, degrees; the camera rig adds it to its mode's field of view
    float fov_offset = 0.0f;

    KV_FIELDS(SC_Alcohol_Post_Process, strength, yellowGreenTint, imageColor, swayAngle, swaySpeed, fovAmplitude,
              fovSpeed, shader, activate, current_strength)

    void Start() override;
    void Update() override;
    void OnRenderImage(engine::RenderTexture& source, engine::RenderTexture* destination) override;

    // Switches on or off when the state differs; off also zeroes both strengths and returns the camera's roll and
    // the field-of-view offset to neutral.
    void Activate(bool on);

    // null when no shader was found
    engine::Material* GetMaterial() const { return material_.get(); }
    const engine::Quaternion& StartRotation() const { return startRotation; }

private:
    void Prepare();

    // the camera object's local rotation when the component started
    engine::Quaternion startRotation = engine::Quaternion::identity;
    bool prepared_ = false;
    std::unique_ptr<engine::Material> material_;
};

} // namespace M_PostProcess
