// engine/terrain: making the drawn tiles of a height map at load (every tile at every level of detail), and the
// draw pass over a 400 x 400 m terrain under a sky seen from a walking height, with the recording backend counting
// only. Times per build and per frame; `tiles`, `vertices` per build and `draws` per frame.
#include <benchmark/benchmark.h>

#include "bench/bench_support.hpp"
#include "engine/core/object.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/light.hpp"
#include "engine/render/sky.hpp"
#include "engine/terrain/terrain.hpp"

namespace {

using namespace engine;

void BM_TerrainTileBuild(benchmark::State& state)
{
    const HeightMap map = kvbench::Hills(static_cast<int>(state.range(0)));
    const auto field = HeightField::FromMap(map, Vector3(400.0f, 40.0f, 400.0f));
    std::size_t vertices = 0;
    std::size_t tiles = 0;
    for (auto _ : state) {
        const TerrainTileSet set = TerrainTileSet::Build(*field, static_cast<int>(state.range(1)));
        tiles = set.tiles.size();
        vertices = 0;
        for (const TerrainTile& tile : set.tiles) {
            for (const auto& level : tile.levels) {
                vertices += static_cast<std::size_t>(level->VertexCount());
            }
        }
        benchmark::DoNotOptimize(vertices);
    }
    state.counters["tiles"] = static_cast<double>(tiles);
    state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_TerrainTileBuild)->Args({257, 33})->Args({513, 33})->Args({513, 65})->Unit(benchmark::kMillisecond);

void BM_TerrainDrawPass(benchmark::State& state)
{
    kvbench::StartRecordedWorld();
    Object* sun = Object::Create("Sun");
    sun->transform.SetRotation(Quaternion::Euler(50.0f, 30.0f, 0.0f));
    sun->AddComponent<Light>()->type = LightType::Directional;
    Object::Create("Sky")->AddComponent<Sky>();
    auto* terrain = Object::Create("Terrain")->AddComponent<Terrain>();
    terrain->size = Vector3(400.0f, 40.0f, 400.0f);
    terrain->Load(kvbench::Hills(static_cast<int>(state.range(0))));
    Object* eye = Object::Create("Main Camera");
    eye->SetTag("MainCamera");
    eye->transform.SetPosition(Vector3(60.0f, 30.0f, 60.0f));
    eye->transform.LookAt(Vector3(300.0f, 15.0f, 300.0f));
    eye->AddComponent<Camera>();
    kvbench::StepAndCountDraws(state);
}
BENCHMARK(BM_TerrainDrawPass)->Arg(257)->Arg(513)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
