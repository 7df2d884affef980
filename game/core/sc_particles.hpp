#pragma once
// Scales the particle budget of the particle system on its object with the options' particle factor
// (Settings::GetParticlesCount), between min_particles and the system's authored maximum; applied when it starts
// and again at every settings or particle-factor change. Per scene.

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"

namespace engine {
class ParticleSystem;
} // namespace engine

namespace TQ {

class SC_Particles : public engine::Component
{
    KV_COMPONENT(SC_Particles, engine::Component)

public:
    // the budget never goes below this
    int min_particles = 0;
    // the system on the same object, found when it starts
    engine::Ref<engine::ParticleSystem> particle_system;
    // the system's authored maximum, recorded when it starts
    int max_particles = 0;

    KV_FIELDS(SC_Particles, min_particles)

    void Start() override;
    void OnDestroy() override;
    // the system's maximum becomes trunc(factor * max_particles): below min_particles it is min_particles, else
    // above max_particles it is max_particles
    void OnSettingsChanged();

private:
    int settings_subscription_ = 0;
    int particles_subscription_ = 0;
};

} // namespace TQ
