// game/characters: the frame of 100 men made from the man's template on a flat ground, standing, walking in circles
// and lying in pushed ragdolls. One iteration is one frame of 20 ms (one physics step, the animation pass, the
// draw pass headless); `man_frame` is the time per man per frame, physics included, and `peak_kb_per_man` the rise
// of the process's peak resident memory over the set-up of the 100 men, per man.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "characters/register_characters.hpp"
#include "characters/sc_body.hpp"
#include "characters/sc_man.hpp"
#include "core/audio.hpp"
#include "core/game.hpp"
#include "core/library.hpp"
#include "core/register_core.hpp"
#include "engine/animation/animation_system.hpp"
#include "engine/animation/animator.hpp"
#include "engine/assets/resources.hpp"
#include "engine/assets/template.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/loop.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "engine/models/model.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/render.hpp"
#include "multiplayer/network.hpp"
#include "tests/game/characters/men_scene.hpp"
#include "bench/bench_men.hpp"

namespace {

constexpr int kMen = 100;
// men stand this far apart on a square grid, so that the circles they walk do not cross
constexpr float kSpacing = 8.0f;
constexpr double kFrame = 0.02;
// frames before measuring: the men land, their bodies combine (1 to 3 s after the build) and settle
constexpr int kWarmUpFrames = 200;

// the process's resident memory now, kilobytes
long ResidentKilobytes()
{
    long pages = 0;
    long resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(statm);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}


// the engine, the registrations, a hub that sees layer 0 as ground, a floor and the men
class Scene
{
public:
    Scene()
    {
        hub = kvbench::InstallMenWorld(11);
        kvbench::AddFloor();

        const auto prefab = engine::Resources::LoadTemplate("Prefabs/Man");
        const long before = ResidentKilobytes();
        long peak = before;
        const int side = 10;
        for (int i = 0; i < kMen && prefab; ++i) {
            const engine::Vector3 position((static_cast<float>(i % side) - side / 2) * kSpacing, 0,
                                           (static_cast<float>(i / side) - side / 2) * kSpacing);
            engine::Object* object = engine::Instantiate(*prefab, position, engine::Quaternion::identity);
            auto* man = object->GetComponent<TQ::SC_Man>();
            man->body.SetClothes(1, 6, 10, 13, 18);
            man->body.SetHairs(1);
            men.push_back(man);
        }
        for (int frame = 0; frame < kWarmUpFrames; ++frame) {
            engine::Loop::Step(kFrame);
            peak = std::max(peak, ResidentKilobytes());
        }
        // memory freed by an earlier scene is reused by a later one: the first scene of the process measures it
        static const double first_measure = static_cast<double>(peak - before) / kMen;
        peak_kb_per_man = first_measure;
    }
    ~Scene()
    {
        engine::Loop::Reset();
        TQ::Library::ResetInstance();
    }

    TQ::Game* hub = nullptr;
    std::vector<TQ::SC_Man*> men;
    double peak_kb_per_man = 0.0;
};

void Report(benchmark::State& state, const Scene& scene)
{
    state.counters["man_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * kMen,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["peak_kb_per_man"] = scene.peak_kb_per_man;
    state.counters["men"] = static_cast<double>(scene.men.size());
    int down = 0;
    for (const TQ::SC_Man* man : scene.men) {
        down += man->IsRagdoll() ? 1 : 0;
    }
    state.counters["ragdolls"] = down;
    state.counters["bodies"] = engine::Physics::BodyCount();
}

void BM_MenStanding(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state) {
        engine::Loop::Step(kFrame);
    }
    Report(state, scene);
}

void BM_MenWalking(benchmark::State& state)
{
    Scene scene;
    for (TQ::SC_Man* man : scene.men) {
        man->move.input->axis = {0, 0, 1};
    }
    float yaw = 0.0f;
    for (auto _ : state) {
        // the requested yaw turns 30 degrees a second: each man walks a circle of about 3 m
        yaw += 30.0f * static_cast<float>(kFrame);
        for (TQ::SC_Man* man : scene.men) {
            man->SetRotate(0.0f, yaw);
        }
        engine::Loop::Step(kFrame);
    }
    Report(state, scene);
}

void BM_MenRagdolling(benchmark::State& state)
{
    Scene scene;
    for (TQ::SC_Man* man : scene.men) {
        man->Death({0, 200, 600});
    }
    int frame = 0;
    for (auto _ : state) {
        // a push every second keeps the bodies tumbling rather than asleep
        if (++frame % 50 == 0) {
            for (TQ::SC_Man* man : scene.men) {
                man->RagDollForce({0, 400, 300}, false, TQ::SC_Ragdoll::ClassBone::EnumMask::All);
            }
        }
        engine::Loop::Step(kFrame);
    }
    Report(state, scene);
}

BENCHMARK(BM_MenStanding)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MenWalking)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MenRagdolling)->Iterations(300)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
