// engine/terrain drawn by the OpenGL backend under Mesa's software renderer (llvmpipe): whole window frames of a
// 400 x 400 m terrain of a 513-pixel height map (256 tiles of 33 vertices a side, levels by distance) under the
// sky, seen from a walking height, with and without the shadow map. Time is per frame; `draws` counts the frame's
// draw calls, `shadow_draws` those into the shadow map, `triangles` the triangles drawn. Needs a display:
//     xvfb-run -a build/bench/bench_terrain_gl
// KOLVANE_BENCH_SCREENSHOT=FILE writes the last frame of each run as a PNG, to see what was measured.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_support.hpp"
#include "bench/bench_window.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/light.hpp"
#include "engine/render/sky.hpp"
#include "engine/terrain/terrain.hpp"

namespace {

using namespace engine;

void BM_GlTerrainFrame(benchmark::State& state)
{
    const bool shadows = state.range(0) != 0;
    if (!kvbench::StartWindowEngine(state, shadows)) {
        return;
    }
    WindowRunner runner;
    if (!kvbench::OpenBenchWindow(state, runner)) {
        return;
    }
    Object* sun = Object::Create("Sun");
    sun->transform.SetRotation(Quaternion::Euler(45.0f, 30.0f, 0.0f));
    auto* light = sun->AddComponent<Light>();
    light->type = LightType::Directional;
    light->shadows = LightShadows::Soft;
    Object::Create("Sky")->AddComponent<Sky>();
    auto* terrain = Object::Create("Terrain")->AddComponent<Terrain>();
    terrain->size = Vector3(400.0f, 40.0f, 400.0f);
    terrain->Load(kvbench::Hills(513));
    Object* eye = Object::Create("Main Camera");
    eye->SetTag("MainCamera");
    eye->transform.SetPosition(Vector3(60.0f, 32.0f, 60.0f));
    eye->transform.LookAt(Vector3(300.0f, 15.0f, 300.0f));
    eye->AddComponent<Camera>();
    kvbench::RunFrames(state, runner, std::to_string(state.range(0)));
    const GlFrameStats& stats = runner.Backend()->LastFrameStats();
    state.counters["draws"] = stats.draw_calls;
    state.counters["shadow_draws"] = stats.shadow_draw_calls;
    state.counters["triangles"] = stats.triangles;
    state.SetLabel(shadows ? "shadows" : "no shadows");
    kvbench::CloseBenchWindow(runner);
}
BENCHMARK(BM_GlTerrainFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
