// game/characters: the crime and wanted model among 100 men made from the man's template. `update_us` is one
// ClassWanted::Update with 30 open cases whose criminals stand in their crime areas (the timers refill, nothing
// closes); `crime_us` is one witnessed crime (the witness search over the 100 men, the crime, its area and its case)
// by a man outside the towns; the case is closed again outside the measured time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "characters/class_wanted.hpp"
#include "characters/register_characters.hpp"
#include "characters/sc_man.hpp"
#include "core/audio.hpp"
#include "core/game.hpp"
#include "core/library.hpp"
#include "core/register_core.hpp"
#include "engine/animation/animation_system.hpp"
#include "engine/assets/resources.hpp"
#include "engine/assets/template.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/loop.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/models/model.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/render.hpp"
#include "multiplayer/network.hpp"
#include "tests/game/characters/men_scene.hpp"
#include "bench/bench_men.hpp"

namespace {

// Laid out as 10 rows of 10, so an index splits into i % 10 along x and i / 10 along z.
constexpr int kMen = 100;
// Must stay at or below kMen, since every open case takes a criminal of its own.
constexpr int kCases = 30;
constexpr float kSpacing = 8.0f;

// Both benchmarks build a fresh one before their timed loop, so set-up cost stays out of the
// figures. The destructor resets the engine loop, so pointers in `men` are for use only while the
// scene lives.
class Scene
{
public:
    Scene()
    {
        hub = kvbench::InstallMenWorld(11);
        TQ::ClassWanted& w = hub->wanted;
        // Level 0 is Peaceful and levels 1 to 3 are Witness; all four share the same score and the
        // same close time of 60.
        w.levels.resize(4);
        for (std::size_t i = 0; i < w.levels.size(); ++i) {
            w.levels[i].type =
                i == 0 ? TQ::ClassWanted::EnumLevelType::Peaceful : TQ::ClassWanted::EnumLevelType::Witness;
            w.levels[i].score = 1;
            w.levels[i].close_time = 60;
        }
        // Every crime type gets the same score and cost, so the choice of Attack below carries no
        // special weight.
        for (auto& info : w.crime_info) {
            info.score = 1;
            info.cost = 1;
        }
        const auto prefab = engine::Resources::LoadTemplate("Prefabs/Man");
        // A template that fails to load ends the loop at once and leaves `men` empty.
        for (int i = 0; i < kMen && prefab; ++i) {
            const engine::Vector3 at(static_cast<float>(i % 10) * kSpacing, 0, static_cast<float>(i / 10) * kSpacing);
            engine::Object* o = engine::Instantiate(*prefab, at, engine::Quaternion::identity);
            if (TQ::SC_Man* man = o->GetComponent<TQ::SC_Man>()) {
                man->social_type = TQ::EnumUnitSocialType::Citizen;
                men.push_back(man);
            }
        }
        // One frame runs here so that the men's first-frame work falls into the set-up and not
        // into the measurement.
        engine::Loop::Step(0.02);
    }

    ~Scene() { engine::Loop::Reset(); }

    TQ::Game* hub = nullptr;
    std::vector<TQ::SC_Man*> men;
};

void BM_WantedUpdate(benchmark::State& state)
{
    Scene scene;
    TQ::ClassWanted& w = scene.hub->wanted;
    // The second bound keeps the index inside `men` when fewer than 30 were made.
    for (int i = 0; i < kCases && i < static_cast<int>(scene.men.size()); ++i) {
        TQ::SC_Man* criminal = scene.men[static_cast<std::size_t>(i)];
        // The crime is placed at the criminal's own position, which puts him inside its area from
        // the start. There is no victim, and the last argument is false, unlike in the witnessed
        // benchmark.
        w.Crime(TQ::ClassWanted::EnumCrimeType::Attack, nullptr, criminal, criminal->GetTransform().Position(), false);
    }
    // Update is called directly, without Loop::Step, so the frame time is set by hand and stays at
    // 0.02 s for every iteration.
    engine::Time::delta_time = 0.02f;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        w.Update();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Counted after the loop, so a value below the number opened would show that cases closed
    // during the measurement.
    state.counters["cases"] = static_cast<double>(w.cases.size());
    state.counters["update_us"] = seconds * 1e6 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WantedUpdate)->Unit(benchmark::kMicrosecond);

void BM_WitnessedCrime(benchmark::State& state)
{
    Scene scene;
    TQ::ClassWanted& w = scene.hub->wanted;
    // Men 44 and 45 are neighbours near the middle of the grid, at (32, 0, 32) and (40, 0, 32), so
    // there are men around them on all sides.
    TQ::SC_Man* criminal = scene.men[44];
    TQ::SC_Man* victim = scene.men[45];
    // Sums only the time inside Crime. The benchmark's own time column also covers CloseCase, so
    // it reads higher than `crime_us`.
    double seconds = 0.0;
    std::size_t witnesses = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        w.Crime(TQ::ClassWanted::EnumCrimeType::Attack, victim, criminal, victim->GetTransform().Position(), true);
        const auto end = std::chrono::steady_clock::now();
        seconds += std::chrono::duration<double>(end - start).count();
        // Read before the case is closed; the counter reports the value of the last iteration, or
        // 0 when no crime was recorded.
        witnesses = w.crimes.empty() ? 0 : w.crimes[0]->witnesses.size();
        // Closing here lets the next iteration open a case anew and keeps cases from piling up
        // over the run.
        w.CloseCase(criminal->wanted);
    }
    state.counters["witnesses"] = static_cast<double>(witnesses);
    state.counters["crime_us"] = seconds * 1e6 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WitnessedCrime)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
