#pragma once
// What the draw-pass benchmarks share: a recording backend that only counts, the draws per frame it counted, and
// the rolling hills the terrain benchmarks stand on.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "engine/assets/height_map.hpp"
#include "engine/core/loop.hpp"
#include "engine/render/graphics.hpp"
#include "engine/render/recording_backend.hpp"
#include "engine/render/render.hpp"

namespace kvbench {

// an empty world drawn by the recording backend, which counts draws without keeping their details
inline void StartRecordedWorld()
{
    engine::Loop::Reset();
    engine::Render::Install();
    engine::Render::Reset();
    engine::Graphics::Recording()->record_details = false;
}

// Steps the loop at 60 frames a second for each iteration; `draws` is the draws recorded per frame.
inline void StepAndCountDraws(benchmark::State& state)
{
    const auto before = engine::Graphics::Recording()->TotalDraws();
    std::int64_t frames = 0;
    for (auto _ : state) {
        engine::Loop::Step(1.0 / 60.0);
        ++frames;
    }
    state.counters["draws"] =
        static_cast<double>(engine::Graphics::Recording()->TotalDraws() - before) / static_cast<double>(frames);
    engine::Loop::Reset();
}

// rolling hills over side x side pixels
inline engine::HeightMap Hills(int side)
{
    engine::HeightMap map;
    map.resolution = side;
    for (int j = 0; j < side; ++j) {
        for (int i = 0; i < side; ++i) {
            const double h = 0.5 + 0.25 * std::sin(i * 0.05) * std::cos(j * 0.07) + 0.05 * std::sin(i * 0.4 + j * 0.3);
            map.values.push_back(static_cast<std::uint16_t>(std::lround(h * 65535.0)));
        }
    }
    return map;
}

} // namespace kvbench
