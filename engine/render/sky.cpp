/*
 * Keeps the enabled skies in a scene-wide list and draws the front one as a screen-filling quad,
 * with a material refreshed just before the draw. OnEnable and OnDisable maintain the list,
 * Current reads it, and DrawSky updates the material and then hands one item straight to the
 * backend. SceneLighting stands apart from that path: it copies its values into the global
 * RenderSettings, so the component applied last wins.
 */
#include "engine/render/sky.hpp"

#include <algorithm>

#include "engine/render/light.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/render_scene.hpp"

namespace engine {

namespace {

// the sky material's properties, set every frame it is drawn
const int kTopColorId = PropertyToId("_TopColor");
const int kHorizonColorId = PropertyToId("_HorizonColor");
const int kGroundColorId = PropertyToId("_GroundColor");
const int kSunSizeId = PropertyToId("_SunSize");
const int kSunDirectionId = PropertyToId("_SunDirection");
const int kSunColorId = PropertyToId("_SunColor");

// The screen as one quad in clip space; the sky's vertex stage puts it at the far plane.
const Mesh& ScreenQuad()
{
    static const std::shared_ptr<Mesh> mesh = [] {
        auto m = std::make_shared<Mesh>("Sky Quad");
        m->SetVertices({{-1.0f, -1.0f, 0.0f}, {-1.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, {1.0f, -1.0f, 0.0f}});
        // Both triangles share the diagonal from corner 0 (bottom left) to corner 2 (top right).
        const int triangles[] = {0, 1, 2, 0, 2, 3};
        m->SetTriangles(triangles);
        // never culled: the quad stands for the whole view
        m->SetBounds(Bounds(Vector3::zero, Vector3(1e6f, 1e6f, 1e6f)));
        return m;
    }();
    return *mesh;
}

} // namespace

Sky::~Sky()
{
    // The list holds plain pointers, so a sky destroyed while still registered has to leave it
    // here, or Current could return a dangling pointer.
    if (registered_) {
        detail::RemoveItem(detail::Scene().skies, this);
    }
}

void Sky::OnEnable()
{
    detail::AddUnique(detail::Scene().skies, this);
    registered_ = true;
}

void Sky::OnDisable()
{
    detail::RemoveItem(detail::Scene().skies, this);
    registered_ = false;
}

Sky* Sky::Current()
{
    const auto& skies = detail::Scene().skies;
    return skies.empty() ? nullptr : skies.front();
}

const Light* Sky::SunLight() const
{
    // The assigned sun counts only while its light is active and enabled; otherwise the search
    // below may pick another directional light.
    if (const Object* object = sun.Get()) {
        if (const Light* light = object->GetComponent<Light>(); light != nullptr && light->IsActiveAndEnabled()) {
            return light;
        }
    }
    for (const Light* light : Light::AllLights()) {
        if (light->type == LightType::Directional) {
            return light;
        }
    }
    return nullptr;
}

void Sky::UpdateMaterial()
{
    // Made on the first update and reused afterwards, so SkyMaterial is null until then.
    if (material_ == nullptr) {
        material_ = std::make_shared<Material>(kShaderName);
        material_->name = "Sky";
    }
    material_->SetColor(kTopColorId, top_color);
    material_->SetColor(kHorizonColorId, horizon_color);
    material_->SetColor(kGroundColorId, ground_color);
    material_->SetFloat(kSunSizeId, sun_size);
    if (const Light* light = SunLight()) {
        // towards the sun: a light shines along its forward axis
        const Vector3 towards = -light->GetTransform().Forward();
        // w tells the two cases apart: 1 with a sun, 0 in the branch without one.
        material_->SetVector(kSunDirectionId, Vector4(towards.x, towards.y, towards.z, 1.0f));
        const Color c = light->color;
        // An intensity below 1 does not dim the disc. Each channel is scaled, capped at 1 and
        // moved into the upper half: 0.4 at intensity 2 gives 0.8, then 0.8 * 0.5 + 0.5 = 0.9.
        const float k = std::max(light->intensity, 1.0f);
        material_->SetColor(kSunColorId,
                            Color(std::min(c.r * k, 1.0f) * 0.5f + 0.5f, std::min(c.g * k, 1.0f) * 0.5f + 0.5f,
                                  std::min(c.b * k, 1.0f) * 0.5f + 0.5f, 1.0f));
    } else {
        material_->SetVector(kSunDirectionId, Vector4(0.0f, 1.0f, 0.0f, 0.0f));
        material_->SetColor(kSunColorId, Color::white);
    }
}

// Lets the free function DrawSky reach the private UpdateMaterial through the friend declaration
// in Sky.
struct SkyAccess
{
    static void Update(Sky& sky) { sky.UpdateMaterial(); }
};

void SceneLighting::OnEnable()
{
    Apply();
}

// The values are copied, so a field changed later has no effect until the next call. Disabling the
// component does not put the earlier settings back.
void SceneLighting::Apply() const
{
    RenderSettings::ambient_mode = ambient_mode;
    RenderSettings::ambient_light = ambient_sky_color;
    RenderSettings::ambient_sky_color = ambient_sky_color;
    RenderSettings::ambient_equator_color = ambient_equator_color;
    RenderSettings::ambient_ground_color = ambient_ground_color;
    RenderSettings::ambient_intensity = ambient_intensity;
    RenderSettings::fog = fog;
    RenderSettings::fog_color = fog_color;
    RenderSettings::fog_mode = fog_mode;
    RenderSettings::fog_density = fog_density;
    RenderSettings::fog_start_distance = fog_start;
    RenderSettings::fog_end_distance = fog_end;
}

namespace detail {

void DrawSky(const CameraState& camera, RenderBackend& backend)
{
    Sky* sky = Sky::Current();
    if (sky == nullptr) {
        return;
    }
    // Has to come before SkyMaterial is dereferenced, because the first update creates the
    // material.
    SkyAccess::Update(*sky);
    const Material& material = *sky->SkyMaterial();
    DrawItem item;
    item.mesh = &ScreenQuad();
    item.material = &material;
    item.variant = &material.ActiveVariant();
    if (item.variant->shader == nullptr) {
        return;
    }
    item.render_queue = material.RenderQueue();
    item.layer = sky->GetObject().Layer();
    item.shadow_casting = ShadowCastingMode::Off;
    item.receive_shadows = false;
    item.sort_distance = camera.far_clip * camera.far_clip;
    backend.Draw(item);
}

} // namespace detail

} // namespace engine
