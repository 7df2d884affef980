// engine/particles: one frame of simulation for 50 systems of 200 live particles each, and single-particle
// emission (the bullet-trail pattern) into a shared world-space system under the global budget. Times per frame and
// per emitted particle.
#include <benchmark/benchmark.h>

#include "engine/core/loop.hpp"
#include "engine/core/object.hpp"
#include "engine/core/time.hpp"
#include "engine/particles/particle_system.hpp"
#include "engine/particles/particles.hpp"

namespace {

using namespace engine;

// Each system is advanced by a direct Step call with a fixed 1/60 s instead of through the loop,
// so the time covers particle work alone.
void BM_SimulateFrame(benchmark::State& state)
{
    Loop::Reset();
    Particles::Install();
    Particles::Reset();
    const int systems = static_cast<int>(state.range(0));
    std::vector<ParticleSystem*> all;
    for (int s = 0; s < systems; ++s) {
        auto* system = Object::Create("smoke")->AddComponent<ParticleSystem>();
        system->main.max_particles = 200;
        system->main.start_lifetime = MinMaxFloat(1.0f, 3.0f);
        system->main.gravity_modifier = 0.2f;
        // At 100 a second and lifetimes of 1 to 3 s, 2 s on average, births balance deaths near
        // 100 * 2 = 200 particles, which is the cap set above.
        system->emission.rate_over_time = 100.0f;
        system->shape.shape_type = ParticleSystemShapeType::Sphere;
        all.push_back(system);
    }
    Time::delta_time = 1.0f / 60.0f;
    // fill every system to its cap before measuring
    for (int i = 0; i < 240; ++i) {
        // 240 steps of 1/60 s make 4 s, longer than the longest lifetime, so particles are already
        // expiring as well as being born when timing starts.
        for (ParticleSystem* s : all) {
            s->Step(1.0f / 60.0f);
        }
    }
    for (auto _ : state) {
        for (ParticleSystem* s : all) {
            s->Step(1.0f / 60.0f);
        }
    }
    state.counters["particles"] = static_cast<double>(Particles::LiveCount());
    Loop::Reset();
}
BENCHMARK(BM_SimulateFrame)->Arg(50)->Unit(benchmark::kMicrosecond);

void BM_EmitSingleParticle(benchmark::State& state)
{
    Loop::Reset();
    Particles::Install();
    Particles::Reset();
    auto* trails = Object::Create("trails")->AddComponent<ParticleSystem>();
    trails->main.simulation_space = ParticleSystemSimulationSpace::World;
    // About a billion, far above the budget set below, so the system's own cap does not come into
    // play.
    trails->main.max_particles = 1 << 30;
    trails->emission.enabled = false;
    Particles::SetBudget(100000);
    EmitParams params;
    params.velocity = Vector3(0, 0, 300);
    params.start_size3d = Vector3(0.02f, 0.02f, 2.0f);
    float x = 0.0f;
    for (auto _ : state) {
        params.position = Vector3(x, 1, 0);
        trails->Emit(params, 1);
        x += 0.001f;
        // No Step runs in this benchmark, so nothing ages and the count climbs to the budget.
        // Emptying the system there makes room for the next Emit, and the pause keeps Clear out of
        // the time per particle.
        if (trails->ParticleCount() >= 100000) {
            state.PauseTiming();
            trails->Clear();
            state.ResumeTiming();
        }
    }
    Loop::Reset();
    Particles::Reset();
}
BENCHMARK(BM_EmitSingleParticle)->Unit(benchmark::kNanosecond);

} // namespace

BENCHMARK_MAIN();
