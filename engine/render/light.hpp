#pragma once
// Lights and the scene-wide lighting: ambient light and fog (RenderSettings). The draw pass hands each camera
// the enabled lights and these settings; a light's shadows are limited by the quality level.

#include "engine/core/object.hpp"
#include "engine/data/reflect.hpp"
#include "engine/render/backend.hpp"

namespace engine {

class Light final : public Component
{
    KV_COMPONENT(Light, Component)
public:
    ~Light() override;
    void OnEnable() override;
    void OnDisable() override;

    LightType type = LightType::Point;
    Color color = Color::white;
    float intensity = 1.0f;
    // point and spot lights reach this far
    float range = 10.0f;
    // full cone angle of a spot light, degrees
    float spot_angle = 30.0f;
    LightShadows shadows = LightShadows::None;
    float shadow_strength = 1.0f;
    float shadow_bias = 0.05f;
    // layers this light lights
    int culling_mask = -1;

    KV_FIELDS(Light, type, color, intensity, range, spot_angle, shadows, shadow_strength, shadow_bias, culling_mask)

    // The light as a backend sees it, with the shadows the quality level allows.
    LightState BuildState() const;

    // enabled lights in the order they were enabled
    static std::vector<Light*> AllLights();

private:
    bool registered_ = false;
};

struct RenderSettings
{
    static AmbientMode ambient_mode;
    // flat ambient colour
    static Color ambient_light;
    // gradient ambient (Trilight)
    static Color ambient_sky_color;
    static Color ambient_equator_color;
    static Color ambient_ground_color;
    static float ambient_intensity;

    static bool fog;
    static FogMode fog_mode;
    static Color fog_color;
    static float fog_density;
    static float fog_start_distance;
    static float fog_end_distance;

    // The ambient light, fog and shadow limits as a backend sees them.
    static EnvironmentState BuildState();
    static void Reset();
};

} // namespace engine
