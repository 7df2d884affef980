// game/core combat: hit-scan shots into 100 men standing on a grid among building-sized boxes, and one explosion
// among them. `shot_us` is the time of one Game::Shot (the ray, the impact, the bullet hole, the damage with its
// push into the ragdoll, the trail); `explosion_us` the time of one Game::Explosion of radius 10 at the centre of
// the men. The men cannot die (their health is far above what the shots take), so every shot that finds one is a
// full hit.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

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
#include "engine/models/model.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/render.hpp"
#include "multiplayer/network.hpp"
#include "tests/game/characters/men_scene.hpp"
#include "bench/bench_men.hpp"

namespace {

constexpr int kMen = 100;
constexpr float kSpacing = 4.0f;
constexpr double kFrame = 0.02;
constexpr int kWarmUpFrames = 100;
constexpr int kManLayer = 9;
// shots per iteration, aimed around the circle at chest height
constexpr int kShots = 100;

class Scene
{
public:
    Scene()
    {
        hub = kvbench::InstallMenWorld(5);
        hub->physics.layer_mask.shot = 1 | (1 << kManLayer);
        hub->physics.layer_mask.explosion = 1 | (1 << kManLayer) | (1 << 10);
        hub->explosions.resize(2);
        kvbench::AddFloor();
        // the buildings: a ring of boxes around the men
        for (int i = 0; i < 16; ++i) {
            const float a = static_cast<float>(i) * 6.2831853f / 16.0f;
            engine::Object* house = engine::Object::Create("House");
            house->transform.SetPosition({40.0f * std::cos(a), 4.0f, 40.0f * std::sin(a)});
            house->AddComponent<engine::BoxCollider>()->SetSize({10, 8, 10});
        }
        const auto prefab = engine::Resources::LoadTemplate("Prefabs/Man");
        const int side = 10;
        for (int i = 0; i < kMen && prefab; ++i) {
            const engine::Vector3 position((static_cast<float>(i % side) - side / 2 + 0.5f) * kSpacing, 0,
                                           (static_cast<float>(i / side) - side / 2 + 0.5f) * kSpacing);
            engine::Object* object = engine::Instantiate(*prefab, position, engine::Quaternion::identity);
            auto* man = object->GetComponent<TQ::SC_Man>();
            man->health_max = 1000000000;
            man->health = man->health_max;
            men.push_back(man);
        }
        for (int frame = 0; frame < kWarmUpFrames; ++frame) {
            engine::Loop::Step(kFrame);
        }
    }
    ~Scene()
    {
        engine::Loop::Reset();
        TQ::Library::ResetInstance();
    }

    TQ::Game* hub = nullptr;
    std::vector<TQ::SC_Man*> men;
};

void BM_Shots(benchmark::State& state)
{
    Scene scene;
    int hits = 0;
    for (auto _ : state) {
        for (int shot = 0; shot < kShots; ++shot) {
            const float a = static_cast<float>(shot) * 6.2831853f / kShots;
            scene.hub->Shot({0, 1.2f, 0}, {std::cos(a), 0.0f, std::sin(a)}, 30, 450, nullptr);
        }
        // the men fall, lie and stand up between the volleys, outside the measured time
        state.PauseTiming();
        engine::Loop::Step(kFrame);
        state.ResumeTiming();
    }
    for (const TQ::SC_Man* man : scene.men) {
        hits += man->health < man->health_max ? 1 : 0;
    }
    state.counters["shot_us"] = benchmark::Counter(static_cast<double>(state.iterations()) * kShots * 1e-6,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["men_hit"] = hits;
}

void BM_Explosion(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state) {
        scene.hub->Explosion(1, {0, 0.5f, 0}, 10, 1000, 1, nullptr);
        state.PauseTiming();
        engine::Loop::Step(kFrame);
        state.ResumeTiming();
    }
    state.counters["explosion_us"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_Shots)->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Explosion)->Iterations(50)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
