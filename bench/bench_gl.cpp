// engine/render's OpenGL backend under Mesa's software renderer (llvmpipe): whole frames of the world scene with
// 100 combined-body men on screen (skinned on the GPU, three LOD levels: the near ones in full with shadows, the
// far ones in the far-level form), the ground, a particle, the HUD and a debug panel, with and without the shadow
// map, and with every man in his full level (a LOD bias that keeps them near). Time is per frame (the window's whole
// frame: loop step, draws, overlays, presenting); `draws` counts the frame's draw calls, `per_draw` is the frame time
// divided by them (shadow-map draws included). Needs a display:
//     xvfb-run -a build/bench/bench_gl
// KOLVANE_BENCH_SCREENSHOT=FILE writes the last frame of each run as a PNG, to see what was measured.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_window.hpp"
// the same world the window tests look at
#include "tests/engine/render/window/gl_world_scene.hpp"

namespace {

using namespace engine;

void BM_GlWorldFrame(benchmark::State& state)
{
    const bool shadows = state.range(0) != 0;
    const bool all_near = state.range(1) != 0;
    if (!kvbench::StartWindowEngine(state, shadows)) {
        return;
    }
    // a large bias makes every man's group count as big on the screen: all draw their most detailed level
    QualitySettings::lod_bias = all_near ? 100.0f : 1.0f;
    WindowRunner runner;
    if (!kvbench::OpenBenchWindow(state, runner)) {
        return;
    }
    kvtest::world_scene::Build(100, kvtest::world_scene::View::Crowd);
    kvbench::RunFrames(state, runner, std::to_string(state.range(0)) + std::to_string(state.range(1)));
    const GlFrameStats& stats = runner.Backend()->LastFrameStats();
    state.counters["draws"] = stats.draw_calls;
    state.counters["shadow_draws"] = stats.shadow_draw_calls;
    state.counters["per_draw"] =
        benchmark::Counter(static_cast<double>(stats.draw_calls + stats.shadow_draw_calls),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetLabel(std::string(all_near ? "100 men in full" : "100 men by distance") +
                   (shadows ? ", shadows" : ", no shadows"));
    kvbench::CloseBenchWindow(runner);
}
BENCHMARK(BM_GlWorldFrame)->Args({1, 0})->Args({0, 0})->Args({1, 1})->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
