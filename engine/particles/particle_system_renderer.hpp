#pragma once
// Draws the particles of the ParticleSystem on the same object as billboards, with its first material (the
// engine's particle material when none is set).

#include <vector>

#include "engine/data/reflect.hpp"
#include "engine/render/renderer.hpp"

namespace engine {

class ParticleSystem;

class ParticleSystemRenderer final : public Renderer
{
    KV_COMPONENT(ParticleSystemRenderer, Renderer)
public:
    void Awake() override;

    BillboardMode render_mode = BillboardMode::Billboard;
    // stretched billboards: length per unit of speed and a fixed factor of the size
    float velocity_scale = 0.0f;
    float length_scale = 2.0f;

    KV_FIELDS(ParticleSystemRenderer, render_mode, velocity_scale, length_scale)

    Bounds GetBounds() const override;
    void BuildDrawItems(std::vector<DrawItem>& out, const CameraState& camera) override;

    // the material particle renderers start with
    static const std::shared_ptr<Material>& DefaultMaterial();

private:
    ParticleSystem* System() const;

    mutable Ref<ParticleSystem> system_;
    std::vector<Billboard> billboards_;
};

} // namespace engine
