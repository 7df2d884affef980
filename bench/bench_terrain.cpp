// engine/terrain: making the drawn tiles of a height map at load (every tile at every level of detail), and the
// draw pass over a 400 x 400 m terrain under a sky seen from a walking height, with the recording backend counting
// only. Times per build and per frame; `tiles`, `vertices` per build and `draws` per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/assets/height_map.hpp"
#include "engine/core/loop.hpp"
#include "engine/core/object.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/graphics.hpp"
#include "engine/render/light.hpp"
#include "engine/render/recording_backend.hpp"
#include "engine/render/render.hpp"
#include "engine/render/sky.hpp"
#include "engine/terrain/terrain.hpp"

namespace {

using namespace engine;

// rolling hills over side x side pixels
HeightMap Hills(int side)
{
    HeightMap map;
    map.resolution = side;
    for (int j = 0; j < side; ++j) {
        for (int i = 0; i < side; ++i) {
            const double h = 0.5 + 0.25 * std::sin(i * 0.05) * std::cos(j * 0.07) + 0.05 * std::sin(i * 0.4 + j * 0.3);
            map.values.push_back(static_cast<std::uint16_t>(std::lround(h * 65535.0)));
        }
    }
    return map;
}

void BM_TerrainTileBuild(benchmark::State& state)
{
    const HeightMap map = Hills(static_cast<int>(state.range(0)));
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
    Loop::Reset();
    Render::Install();
    Render::Reset();
    Graphics::Recording()->record_details = false;
    Object* sun = Object::Create("Sun");
    sun->transform.SetRotation(Quaternion::Euler(50.0f, 30.0f, 0.0f));
    sun->AddComponent<Light>()->type = LightType::Directional;
    Object::Create("Sky")->AddComponent<Sky>();
    auto* terrain = Object::Create("Terrain")->AddComponent<Terrain>();
    terrain->size = Vector3(400.0f, 40.0f, 400.0f);
    terrain->Load(Hills(static_cast<int>(state.range(0))));
    Object* eye = Object::Create("Main Camera");
    eye->SetTag("MainCamera");
    eye->transform.SetPosition(Vector3(60.0f, 30.0f, 60.0f));
    eye->transform.LookAt(Vector3(300.0f, 15.0f, 300.0f));
    eye->AddComponent<Camera>();

    const auto before = Graphics::Recording()->TotalDraws();
    std::int64_t frames = 0;
    for (auto _ : state) {
        Loop::Step(1.0 / 60.0);
        ++frames;
    }
    state.counters["draws"] =
        static_cast<double>(Graphics::Recording()->TotalDraws() - before) / static_cast<double>(frames);
    Loop::Reset();
}
BENCHMARK(BM_TerrainDrawPass)->Arg(257)->Arg(513)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
