#include "engine/particles/particles.hpp"

#include <algorithm>

#include "engine/assets/component_types.hpp"
#include "engine/core/log.hpp"
#include "engine/core/loop.hpp"
#include "engine/core/time.hpp"
#include "engine/particles/particle_system.hpp"
#include "engine/particles/particle_system_renderer.hpp"
#include "engine/particles/particles_registry.hpp"
#include "engine/render/render_assets.hpp"

namespace engine {

namespace {

// Earth's pull in metres per second squared, down.
constexpr Vector3 kGravity(0.0f, -9.81f, 0.0f);

int budget = Particles::kDefaultBudget;
int live = 0;
// counts the systems taken off the list, so that a pass knows whether any went while it ran
unsigned removals = 0;

std::vector<ParticleSystem*>& SystemList()
{
    static std::vector<ParticleSystem*> systems;
    return systems;
}

void Simulate()
{
    // a copy: a system's work may enable or disable others; one taken off the list during the pass is skipped
    static std::vector<ParticleSystem*> systems;
    systems.assign(SystemList().begin(), SystemList().end());
    const unsigned removals_before = removals;
    for (ParticleSystem* system : systems) {
        const auto& now = SystemList();
        if (removals != removals_before && std::find(now.begin(), now.end(), system) == now.end()) {
            continue;
        }
        system->Step(system->main.use_unscaled_time ? Time::unscaled_delta_time : Time::delta_time);
    }
}

} // namespace

Vector3 Particles::gravity = kGravity;

void Particles::Install()
{
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    Loop::AddHook(
        FramePhase::Late, [] { Simulate(); }, kSimulationHookOrder);
    ComponentTypes::Register<ParticleSystem>();
    RegisterRenderer<ParticleSystemRenderer>();
}

void Particles::Reset()
{
    budget = kDefaultBudget;
    gravity = kGravity;
}

void Particles::SetBudget(int max_live_particles)
{
    if (max_live_particles < 0) {
        Log::Warning("Particles::SetBudget: a negative budget counts as 0");
        max_live_particles = 0;
    }
    budget = max_live_particles;
}

int Particles::Budget()
{
    return budget;
}

int Particles::LiveCount()
{
    return live;
}

namespace detail {

void CountParticles(int delta)
{
    live = std::max(0, live + delta);
}

void RegisterSystem(ParticleSystem* system)
{
    auto& systems = SystemList();
    if (std::find(systems.begin(), systems.end(), system) == systems.end()) {
        systems.push_back(system);
    }
}

void UnregisterSystem(ParticleSystem* system)
{
    if (std::erase(SystemList(), system) > 0) {
        ++removals;
    }
}

const std::vector<ParticleSystem*>& Systems()
{
    return SystemList();
}

} // namespace detail
} // namespace engine
