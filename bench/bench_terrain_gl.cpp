// engine/terrain drawn by the OpenGL backend under Mesa's software renderer (llvmpipe): whole window frames of a
// 400 x 400 m terrain of a 513-pixel height map (256 tiles of 33 vertices a side, levels by distance) under the
// sky, seen from a walking height, with and without the shadow map. Time is per frame; `draws` counts the frame's
// draw calls, `shadow_draws` those into the shadow map, `triangles` the triangles drawn. Needs a display:
//     xvfb-run -a build/bench/bench_terrain_gl
// KOLVANE_BENCH_SCREENSHOT=FILE writes the last frame of each run as a PNG, to see what was measured.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/app/app.hpp"
#include "engine/app/window_runner.hpp"
#include "engine/assets/height_map.hpp"
#include "engine/core/application.hpp"
#include "engine/core/loop.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/light.hpp"
#include "engine/render/quality_settings.hpp"
#include "engine/render/render.hpp"
#include "engine/render/sky.hpp"
#include "engine/terrain/terrain.hpp"

namespace {

using namespace engine;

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

void BM_GlTerrainFrame(benchmark::State& state)
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        state.SkipWithError("no display: run under xvfb-run -a");
        return;
    }
    const bool shadows = state.range(0) != 0;
    App::InstallEngine(true);
    QualitySettings::vsync_count = 0;
    QualitySettings::shadows = shadows ? ShadowQuality::All : ShadowQuality::Disable;
    Application::target_frame_rate = -1;
    WindowRunner runner;
    GlWindowSettings settings;
    settings.resizable = false;
    if (!runner.Open(settings)) {
        state.SkipWithError("no OpenGL 3.3 window");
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
    terrain->Load(Hills(513));
    Object* eye = Object::Create("Main Camera");
    eye->SetTag("MainCamera");
    eye->transform.SetPosition(Vector3(60.0f, 32.0f, 60.0f));
    eye->transform.LookAt(Vector3(300.0f, 15.0f, 300.0f));
    eye->AddComponent<Camera>();
    // programs compile and meshes upload in the first frames
    for (int i = 0; i < 5; ++i) {
        runner.Frame();
    }
    for (auto _ : state) {
        runner.Frame();
    }
    if (const char* file = std::getenv("KOLVANE_BENCH_SCREENSHOT")) {
        runner.RequestScreenshot(std::string(file) + "." + std::to_string(state.range(0)) + ".png");
        runner.Frame();
    }
    const GlFrameStats& stats = runner.Backend()->LastFrameStats();
    state.counters["draws"] = stats.draw_calls;
    state.counters["shadow_draws"] = stats.shadow_draw_calls;
    state.counters["triangles"] = stats.triangles;
    state.SetLabel(shadows ? "shadows" : "no shadows");
    Loop::Reset();
    runner.Close();
    Render::Reset();
}
BENCHMARK(BM_GlTerrainFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
