/*
 * Turns the live particles of the object's ParticleSystem into one billboard draw item per
 * BuildDrawItems call. System() finds that component for both GetBounds and BuildDrawItems, which
 * read positions and sizes through it. The billboards are gathered in a member list that is
 * refilled on each call, and the item is placed by the centre of GetBounds, so the particles are
 * walked twice per item.
 */
#include "engine/particles/particle_system_renderer.hpp"

#include "engine/particles/particle_system.hpp"

namespace engine {

const std::shared_ptr<Material>& ParticleSystemRenderer::DefaultMaterial()
{
    // Made on the first call and shared by the renderers that fall back on it, so a change to this
    // material shows in all of them.
    static const std::shared_ptr<Material> material = [] {
        auto m = std::make_shared<Material>(Shader::Find("Particles/Standard Unlit"));
        m->name = "Default-Particle";
        return m;
    }();
    return material;
}

void ParticleSystemRenderer::Awake()
{
    if (SharedMaterials().empty()) {
        SetSharedMaterial(DefaultMaterial());
    }
}

ParticleSystem* ParticleSystemRenderer::System() const
{
    ParticleSystem* system = system_.Get();
    // The found component is cached and looked up again when the reference yields null; the cache
    // is mutable so that the const callers can fill it.
    if (system == nullptr) {
        system = GetComponent<ParticleSystem>();
        system_ = system;
    }
    return system;
}

Bounds ParticleSystemRenderer::GetBounds() const
{
    const ParticleSystem* system = System();
    if (system == nullptr || system->ParticleCount() == 0) {
        // Without particles the loop would leave the infinite start values in the box, so an empty
        // box at the object stands in.
        return Bounds(GetTransform().Position(), Vector3::zero);
    }
    Vector3 min = Vector3::positive_infinity;
    Vector3 max = Vector3::negative_infinity;
    float largest = 0.0f;
    for (const Particle& p : system->Particles()) {
        const Vector3 at = system->WorldPosition(p);
        min = Vector3::Min(min, at);
        max = Vector3::Max(max, at);
        const Vector3 size = system->CurrentSize(p);
        largest = Mathf::Max(largest, Mathf::Max({size.x, size.y, size.z}));
    }
    Bounds b;
    b.SetMinMax(min, max);
    // a billboard reaches half its size beyond its centre in any direction it turns to
    b.Expand(largest);
    return b;
}

void ParticleSystemRenderer::BuildDrawItems(std::vector<DrawItem>& out, const CameraState& camera)
{
    const ParticleSystem* system = System();
    const std::shared_ptr<Material> material = SharedMaterial();
    if (system == nullptr || material == nullptr || system->ParticleCount() == 0) {
        return;
    }
    billboards_.clear();
    billboards_.reserve(static_cast<std::size_t>(system->ParticleCount()));
    const bool world = system->main.simulation_space == ParticleSystemSimulationSpace::World;
    for (const Particle& p : system->Particles()) {
        Billboard b;
        b.position = system->WorldPosition(p);
        b.size = system->CurrentSize(p);
        b.rotation = p.rotation3d;
        b.color = system->CurrentColor(p);
        // Outside world simulation the velocity is in the object's space and must be turned to
        // match the world position above.
        b.velocity = world ? p.velocity : GetTransform().TransformDirection(p.velocity);
        // With size.y 0.5, length_scale 2, speed 4 and velocity_scale 0.1, the length is 0.5 * 2 +
        // 4 * 0.1 = 1.4.
        if (render_mode == BillboardMode::Stretch) {
            // stretched particles grow along their motion
            b.size.y = b.size.y * length_scale + b.velocity.Magnitude() * velocity_scale;
        }
        billboards_.push_back(b);
    }
    DrawItem item = MakeItem(*material, camera, GetBounds().center);
    if (item.variant->shader == nullptr) {
        return;
    }
    item.billboards = billboards_;
    item.billboard_mode = render_mode;
    out.push_back(item);
}

} // namespace engine
