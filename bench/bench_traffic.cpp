// The traffic graphs' queries a walker or driver makes when he loses his route and the population manager makes
// once a pass: the nearest node over a graph of 2,000 nodes (a town's pedestrian graph and its roads together are
// far smaller), and the ring around the camera over the same graph.

#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/loop.hpp"
#include "engine/core/object.hpp"
#include "engine/core/random.hpp"
#include "engine/render/camera.hpp"
#include "world/sc_traffic_points.hpp"
#include "world/world.hpp"

namespace {

constexpr int kNodes = 2000;

// nodes scattered over a square of 800 m, as the sample world's
TQ::TrafficPointList Scatter()
{
    engine::RandomSource random(5);
    TQ::TrafficPointList list;
    for (int i = 0; i < kNodes; ++i) {
        auto node = std::make_shared<TQ::ClassTrafficPoint>();
        node->position = engine::Vector3(random.Range(-400.0f, 400.0f), 0.0f, random.Range(-400.0f, 400.0f));
        node->points = {(i + 1) % kNodes};
        list.push_back(std::move(node));
    }
    return list;
}

void BM_NearestNode(benchmark::State& state)
{
    const TQ::TrafficPointList list = Scatter();
    engine::RandomSource random(9);
    for (auto _ : state) {
        const engine::Vector3 at(random.Range(-400.0f, 400.0f), 0.0f, random.Range(-400.0f, 400.0f));
        benchmark::DoNotOptimize(TQ::World::GetNearPoint(list, at));
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_NearestNode);

void BM_NearestNodeInRing(benchmark::State& state)
{
    engine::Loop::Reset();
    auto* holder = engine::Object::Create("Vehicle_Traffic_Points")->AddComponent<TQ::SC_Traffic_Points>();
    holder->points = Scatter();
    auto* world = engine::Object::Create("Population")->AddComponent<TQ::World>();
    world->current_camera = engine::Object::Create("Camera")->AddComponent<engine::Camera>();
    for (auto _ : state) {
        benchmark::DoNotOptimize(world->FindNearTrafficPoint(holder, 80.0f, 200.0f));
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
    engine::Loop::Reset();
}
BENCHMARK(BM_NearestNodeInRing);

} // namespace

BENCHMARK_MAIN();
