/*
 * Start records the particle system's authored maximum, subscribes one handler to two settings
 * events and runs it once. The handler derives each new limit from that recorded maximum.
 * OnDestroy drops both subscriptions by their stored ids.
 */
#include "core/sc_particles.hpp"

#include <cmath>

#include "core/settings.hpp"
#include "engine/particles/particle_system.hpp"

namespace TQ {

void SC_Particles::Start()
{
    Settings* settings = Settings::Instance.Get();
    engine::ParticleSystem* system = GetComponent<engine::ParticleSystem>();
    if (settings == nullptr || system == nullptr) {
        return;
    }
    particle_system = system;
    settings_subscription_ = settings->on_settings_changed.Subscribe([this] { OnSettingsChanged(); });
    particles_subscription_ = settings->on_particles_changed.Subscribe([this] { OnSettingsChanged(); });
    // Must be read before the first OnSettingsChanged, which overwrites the system's value.
    // Rescaling the live limit instead would compound: 1000 at factor 0.5 would give 500, then
    // 250.
    max_particles = system->main.max_particles;
    OnSettingsChanged();
}

void SC_Particles::OnDestroy()
{
    // also when the system went first (both die with the object): a callback left behind would reach a dead
    // component
    Settings* settings = Settings::Instance.Get();
    if (settings == nullptr) {
        return;
    }
    settings->on_settings_changed.Unsubscribe(settings_subscription_);
    settings->on_particles_changed.Unsubscribe(particles_subscription_);
}

void SC_Particles::OnSettingsChanged()
{
    engine::ParticleSystem* system = particle_system.Get();
    const Settings* settings = Settings::Instance.Get();
    if (system == nullptr || settings == nullptr) {
        return;
    }
    // The fraction is dropped: a factor of 0.25 on 50 particles gives 12.
    int count = static_cast<int>(std::trunc(settings->GetParticlesCount() * static_cast<float>(max_particles)));
    if (count < min_particles) {
        count = min_particles;
    } else if (count > max_particles) {
        count = max_particles;
    }
    system->main.max_particles = count;
}

} // namespace TQ
