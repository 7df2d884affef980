#pragma once
// What the window benchmarks share: the engine in an OpenGL window drawing as fast as it can, warmed up, framed
// once per iteration, and optionally pictured (KOLVANE_BENCH_SCREENSHOT=FILE writes the last frame of each run).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "engine/app/app.hpp"
#include "engine/app/window_runner.hpp"
#include "engine/core/application.hpp"
#include "engine/core/loop.hpp"
#include "engine/render/gl_window.hpp"
#include "engine/render/quality_settings.hpp"
#include "engine/render/render.hpp"

namespace kvbench {

// Installs the engine without vsync or a frame-rate cap, with or without shadows; false (and the run skipped with
// the reason) without a display.
inline bool StartWindowEngine(benchmark::State& state, bool shadows)
{
    if (!engine::GlWindow::HasDisplay()) {
        state.SkipWithError("no display: run under xvfb-run -a");
        return false;
    }
    engine::App::InstallEngine(true);
    engine::QualitySettings::vsync_count = 0;
    engine::QualitySettings::shadows = shadows ? engine::ShadowQuality::All : engine::ShadowQuality::Disable;
    engine::Application::target_frame_rate = -1;
    return true;
}

// Opens a window of the default size that cannot be resized; false (and the run skipped) when there is none.
inline bool OpenBenchWindow(benchmark::State& state, engine::WindowRunner& runner)
{
    engine::GlWindowSettings settings;
    settings.resizable = false;
    if (!runner.Open(settings)) {
        state.SkipWithError("no OpenGL 3.3 window");
        return false;
    }
    return true;
}

// A frame per iteration after five that compile the programs and upload the meshes; with KOLVANE_BENCH_SCREENSHOT
// one more frame is written to FILE.<picture_suffix>.png.
inline void RunFrames(benchmark::State& state, engine::WindowRunner& runner, const std::string& picture_suffix)
{
    for (int i = 0; i < 5; ++i) {
        runner.Frame();
    }
    for (auto _ : state) {
        runner.Frame();
    }
    if (const char* file = std::getenv("KOLVANE_BENCH_SCREENSHOT")) {
        runner.RequestScreenshot(std::string(file) + "." + picture_suffix + ".png");
        runner.Frame();
    }
}

// Leaves the world empty and the window closed for the next run.
inline void CloseBenchWindow(engine::WindowRunner& runner)
{
    engine::Loop::Reset();
    runner.Close();
    engine::Render::Reset();
}

} // namespace kvbench
