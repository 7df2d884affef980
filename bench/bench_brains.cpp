// game/characters, the brains: 100 men on a baked town of eight blocks with a pedestrian graph round the blocks,
// 60 citizens walking the graph, 20 sheriffs chasing a wanted man around the blocks and 20 bandits searching from
// their stands. Each iteration is one frame of 20 ms; only the brains' own frames are timed (the men's frames,
// physics and the rest of the loop run outside the clock). `brain_frame` is the time per man per frame; path
// queries are amortised over the frames, as a brain recomputes a path only when its goal moves or grows old.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <type_traits>
#include <vector>

#include "bench/bench_men.hpp"
#include "characters/sc_man.hpp"
#include "characters/sc_man_ai_bandit.hpp"
#include "characters/sc_man_ai_citizen.hpp"
#include "characters/sc_man_ai_sheriff.hpp"
#include "core/game.hpp"
#include "engine/assets/resources.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/loop.hpp"
#include "engine/core/scene.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/physics/box_collider.hpp"
#include "world/register_traffic.hpp"
#include "world/sc_traffic_points.hpp"
#include "world/world.hpp"

namespace {

constexpr double kFrame = 0.02;
constexpr int kCitizens = 60, kSheriffs = 20, kBandits = 20;
constexpr int kWarmUpFrames = 50;
// the blocks: 4 by 2, 12 m a side, streets of 8 m between them
constexpr float kBlock = 12.0f, kStreet = 8.0f;

engine::Object* Box(const engine::Vector3& centre, const engine::Vector3& size)
{
    engine::Object* o = engine::Object::Create("Block");
    o->transform.SetPosition(centre);
    o->AddComponent<engine::BoxCollider>()->SetSize(size);
    return o;
}

class Town
{
public:
    Town()
    {
        hub = kvbench::InstallMenWorld(13, TQ::RegisterTrafficComponents);
        engine::NavMesh::Install();
        engine::NavMesh::Reset();
        hub->physics.layer_mask.AI_view = 1 | (1 << 9);
        hub->wanted.levels.resize(2);
        kvbench::AddFloor();
        // the blocks and, round each, a ring of four corner nodes linked to the next block's
        auto* graph = engine::Object::Create("Man_Traffic_Points")->AddComponent<TQ::SC_Traffic_Points>();
        const float pitch = kBlock + kStreet;
        for (int bx = 0; bx < 4; ++bx) {
            for (int bz = 0; bz < 2; ++bz) {
                const engine::Vector3 centre((static_cast<float>(bx) - 1.5f) * pitch, 0.0f,
                                             (static_cast<float>(bz) - 0.5f) * pitch);
                Box(centre + engine::Vector3(0, 2, 0), {kBlock, 4, kBlock});
                const int first = static_cast<int>(graph->points.size());
                const float h = kBlock / 2 + kStreet / 4;
                const engine::Vector3 corners[4] = {{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}};
                for (int c = 0; c < 4; ++c) {
                    auto node = std::make_shared<TQ::ClassTrafficPoint>();
                    node->position = centre + corners[c];
                    node->points = {first + (c + 1) % 4, first + (c + 3) % 4};
                    graph->points.push_back(node);
                }
            }
        }
        engine::NavMesh::AddNavMeshData(
            engine::NavMesh::BakeScene(*engine::SceneManager::GetActiveScene(), engine::NavMeshBuildSettings(), 1));
        engine::Object::Create("Population")->AddComponent<TQ::World>();

        const auto prefab = engine::Resources::LoadTemplate("Prefabs/Man");
        int n = 0;
        const auto place = [&](auto* tag) -> TQ::SC_Man* {
            using Brain = std::remove_pointer_t<decltype(tag)>;
            const engine::Vector3 node = graph->points[static_cast<std::size_t>(n % graph->points.size())]->position;
            const engine::Vector3 at = node + engine::Vector3(static_cast<float>(n / 32) * 1.2f, 0, 0);
            ++n;
            engine::Object* object = engine::Instantiate(*prefab, at, engine::Quaternion::identity);
            auto* man = object->GetComponent<TQ::SC_Man>();
            brains.push_back(object->AddComponent<Brain>());
            return man;
        };
        wanted = engine::Instantiate(*prefab, {0, 0, 0}, engine::Quaternion::identity)->GetComponent<TQ::SC_Man>();
        wanted->wanted->level = 1;
        for (int i = 0; i < kCitizens; ++i) {
            place(static_cast<TQ::SC_Man_AI_Citizen*>(nullptr));
            brains.back()->FindNearPoint();
        }
        for (int i = 0; i < kSheriffs; ++i) {
            place(static_cast<TQ::SC_Man_AI_Sheriff*>(nullptr));
            brains.back()->enemy_conditions = {
                {TQ::SC_Man_AI::EnumUnitCondition::Wanted_Level, TQ::SC_Man_AI::EnumCompare::Greater, 0.0f}};
        }
        for (int i = 0; i < kBandits; ++i) {
            TQ::SC_Man* man = place(static_cast<TQ::SC_Man_AI_Bandit*>(nullptr));
            brains.back()->enemy_conditions = {
                {TQ::SC_Man_AI::EnumUnitCondition::Social_Type, TQ::SC_Man_AI::EnumCompare::Equals_True, 9.0f}};
            brains.back()->target_point = &man->GetObject();
        }
        for (int frame = 0; frame < kWarmUpFrames; ++frame) {
            engine::Loop::Step(kFrame);
        }
        // the brains run only when the benchmark calls them
        for (TQ::SC_Man_AI* brain : brains) {
            brain->SetEnabled(false);
        }
    }
    ~Town()
    {
        engine::NavMesh::Reset();
        engine::Loop::Reset();
        TQ::Library::ResetInstance();
    }

    TQ::Game* hub = nullptr;
    TQ::SC_Man* wanted = nullptr;
    std::vector<TQ::SC_Man_AI*> brains;
};

void BM_BrainsInTown(benchmark::State& state)
{
    Town town;
    float walk = 0.0f;
    for (auto _ : state) {
        for (TQ::SC_Man_AI* brain : town.brains) {
            brain->Update();
        }
        state.PauseTiming();
        // the wanted man walks round the middle of the town, so the pursuers' goals keep moving
        walk += static_cast<float>(kFrame);
        town.wanted->GetTransform().SetPosition({std::sin(walk * 0.2f) * 9.0f, 0.0f, std::cos(walk * 0.2f) * 9.0f});
        engine::Loop::Step(kFrame);
        state.ResumeTiming();
    }
    int chasing = 0;
    for (TQ::SC_Man_AI* brain : town.brains) {
        chasing += brain->script_man.Get() != nullptr && brain->script_man.Get()->enemy_target.Get() == town.wanted;
    }
    state.counters["brain_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * town.brains.size(),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["men"] = static_cast<double>(town.brains.size());
    state.counters["chasing"] = chasing;
}
BENCHMARK(BM_BrainsInTown)->Unit(benchmark::kMicrosecond)->Iterations(300);

} // namespace

BENCHMARK_MAIN();
