/*
 * Keeps the scene's list of enabled lights and turns lights and lighting settings into plain state
 * structs for a backend. A light enters the list on enable and leaves it on disable or, failing
 * that, on destruction; registered_ records whether it is in. Both BuildState methods read the
 * live fields and QualitySettings at the moment of the call, so a later change shows up only in
 * the next struct built.
 */
#include "engine/render/light.hpp"

#include "engine/render/quality_settings.hpp"
#include "engine/render/render_scene.hpp"

namespace engine {

// The scene list holds raw pointers, so a light destroyed while still registered must take itself
// out or the list would keep a dangling entry.
Light::~Light()
{
    if (registered_) {
        detail::RemoveItem(detail::Scene().lights, this);
    }
}

void Light::OnEnable()
{
    detail::AddUnique(detail::Scene().lights, this);
    registered_ = true;
}

void Light::OnDisable()
{
    detail::RemoveItem(detail::Scene().lights, this);
    registered_ = false;
}

LightState Light::BuildState() const
{
    LightState state;
    state.type = type;
    state.color = color;
    state.intensity = intensity;
    state.range = range;
    state.spot_angle = spot_angle;
    state.position = GetTransform().Position();
    state.direction = GetTransform().Forward();
    state.shadow_strength = shadow_strength;
    state.culling_mask = culling_mask;
    // The quality level can only lower what the light asks for: under HardOnly a light set to None
    // stays None, and any other setting becomes Hard.
    switch (QualitySettings::shadows) {
    case ShadowQuality::Disable:
        state.shadows = LightShadows::None;
        break;
    case ShadowQuality::HardOnly:
        state.shadows = shadows == LightShadows::None ? LightShadows::None : LightShadows::Hard;
        break;
    case ShadowQuality::All:
        state.shadows = shadows;
        break;
    }
    return state;
}

// Returns a copy of the list, so enabling or disabling lights while looping over the result does
// not disturb the loop.
std::vector<Light*> Light::AllLights()
{
    return detail::Scene().lights;
}

namespace {
// The engine's default sky: a dim blue-grey ambient and no fog.
const Color kDefaultAmbient(0.212f, 0.227f, 0.259f, 1.0f);
const Color kDefaultFog(0.5f, 0.5f, 0.5f, 1.0f);
} // namespace

// These start values are written out again in Reset(), so a changed default must be changed in
// both places. The definitions stay below the constants they copy because statics in one file are
// initialised in order of definition.
AmbientMode RenderSettings::ambient_mode = AmbientMode::Skybox;
Color RenderSettings::ambient_light = kDefaultAmbient;
Color RenderSettings::ambient_sky_color = kDefaultAmbient;
Color RenderSettings::ambient_equator_color = Color(0.114f, 0.125f, 0.133f, 1.0f);
Color RenderSettings::ambient_ground_color = Color(0.047f, 0.043f, 0.035f, 1.0f);
float RenderSettings::ambient_intensity = 1.0f;
bool RenderSettings::fog = false;
FogMode RenderSettings::fog_mode = FogMode::ExponentialSquared;
Color RenderSettings::fog_color = kDefaultFog;
float RenderSettings::fog_density = 0.01f;
float RenderSettings::fog_start_distance = 0.0f;
float RenderSettings::fog_end_distance = 300.0f;

EnvironmentState RenderSettings::BuildState()
{
    EnvironmentState state;
    state.ambient_mode = ambient_mode;
    state.ambient_light = ambient_light;
    state.ambient_sky = ambient_sky_color;
    state.ambient_equator = ambient_equator_color;
    state.ambient_ground = ambient_ground_color;
    state.ambient_intensity = ambient_intensity;
    state.fog = fog;
    state.fog_mode = fog_mode;
    state.fog_color = fog_color;
    state.fog_density = fog_density;
    state.fog_start = fog_start_distance;
    state.fog_end = fog_end_distance;
    state.shadows = QualitySettings::shadows;
    state.shadow_distance = QualitySettings::shadow_distance;
    state.pixel_light_count = QualitySettings::pixel_light_count;
    return state;
}

// QualitySettings, which BuildState() also reads, is left as it is.
void RenderSettings::Reset()
{
    ambient_mode = AmbientMode::Skybox;
    ambient_light = kDefaultAmbient;
    ambient_sky_color = kDefaultAmbient;
    ambient_equator_color = Color(0.114f, 0.125f, 0.133f, 1.0f);
    ambient_ground_color = Color(0.047f, 0.043f, 0.035f, 1.0f);
    ambient_intensity = 1.0f;
    fog = false;
    fog_mode = FogMode::ExponentialSquared;
    fog_color = kDefaultFog;
    fog_density = 0.01f;
    fog_start_distance = 0.0f;
    fog_end_distance = 300.0f;
}

} // namespace engine
