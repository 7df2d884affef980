#pragma once
// The sky and the scene-wide lighting as scene data.
//
// Sky: a gradient from the ground colour below the horizon through the horizon colour to the top colour overhead,
// with the sun's disc where the sun light shines from. A camera whose clear flags are Skybox draws the first
// enabled sky behind everything, after its opaque draws and before its transparent ones; without a sky such a
// camera shows its background colour.
//
// SceneLighting: ambient light and fog, put into RenderSettings when it is enabled (and by Apply).

#include "engine/core/object.hpp"
#include "engine/data/reflect.hpp"
#include "engine/render/backend.hpp"

namespace engine {

class Light;
class Material;

class Sky final : public Component
{
    KV_COMPONENT(Sky, Component)
public:
    static constexpr const char* kShaderName = "Skybox/Gradient";

    ~Sky() override;
    void OnEnable() override;
    void OnDisable() override;

    Color top_color = Color(0.24f, 0.45f, 0.78f, 1.0f);
    Color horizon_color = Color(0.72f, 0.8f, 0.88f, 1.0f);
    Color ground_color = Color(0.36f, 0.33f, 0.29f, 1.0f);
    // the object of the directional light that is the sun; null: the first enabled directional light
    Ref<Object> sun;
    // the sun disc's width, degrees
    float sun_size = 2.0f;

    KV_FIELDS(Sky, top_color, horizon_color, ground_color, sun, sun_size)

    // the light the sun disc follows; null when there is none
    const Light* SunLight() const;
    // the material drawn, its values as of the last draw
    const std::shared_ptr<Material>& SkyMaterial() const { return material_; }

    // the first enabled sky; null when there is none
    static Sky* Current();

private:
    friend struct SkyAccess;
    void UpdateMaterial();

    std::shared_ptr<Material> material_;
    bool registered_ = false;
};

class SceneLighting final : public Component
{
    KV_COMPONENT(SceneLighting, Component)
public:
    void OnEnable() override;

    AmbientMode ambient_mode = AmbientMode::Trilight;
    // the sky colour is also the flat ambient colour (ambient_mode Flat)
    Color ambient_sky_color = Color(0.212f, 0.227f, 0.259f, 1.0f);
    Color ambient_equator_color = Color(0.114f, 0.125f, 0.133f, 1.0f);
    Color ambient_ground_color = Color(0.047f, 0.043f, 0.035f, 1.0f);
    float ambient_intensity = 1.0f;
    bool fog = false;
    Color fog_color = Color(0.5f, 0.5f, 0.5f, 1.0f);
    FogMode fog_mode = FogMode::ExponentialSquared;
    float fog_density = 0.01f;
    float fog_start = 0.0f;
    float fog_end = 300.0f;

    KV_FIELDS(SceneLighting, ambient_mode, ambient_sky_color, ambient_equator_color, ambient_ground_color,
              ambient_intensity, fog, fog_color, fog_mode, fog_density, fog_start, fog_end)

    // Puts these values into RenderSettings.
    void Apply() const;
};

namespace detail {
// Draws the current sky for a camera whose clear flags are Skybox; nothing without a sky.
void DrawSky(const CameraState& camera, RenderBackend& backend);
} // namespace detail

} // namespace engine
