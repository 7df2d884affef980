/*
 * Keeps a rolling history of finished frames and serves snapshots of it. ReportFrame appends to
 * the history, CaptureFrameTimings copies it in reverse, and GetLatestTimings reads that copy, so
 * newer frames stay hidden until the next capture. A time given to ReportGpuTime waits in the
 * shared state for the next ReportFrame.
 */
#include "engine/device/frame_timing.hpp"

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/core/time.hpp"
#include "engine/device/frame_pacer.hpp"

namespace engine {

namespace {

struct TimingState
{
    // the last frames, oldest first (a short vector: dropping the oldest moves at most kHistory entries and
    // allocates nothing once it has grown)
    std::vector<FrameTiming> completed;
    std::vector<FrameTiming> captured;
    double pending_gpu = 0;
};

TimingState& T()
{
    static TimingState state;
    return state;
}

} // namespace

void FrameTimingManager::CaptureFrameTimings()
{
    auto& t = T();
    t.captured.assign(t.completed.rbegin(), t.completed.rend());
}

int FrameTimingManager::GetLatestTimings(int count, FrameTiming* out)
{
    const auto& captured = T().captured;
    // A negative count becomes 0 and a large one shrinks to the size of the capture.
    const int n = std::clamp(count, 0, static_cast<int>(captured.size()));
    if (out == nullptr) {
        return 0;
    }
    for (int i = 0; i < n; ++i) {
        out[i] = captured[static_cast<std::size_t>(i)];
    }
    return n;
}

std::vector<FrameTiming> FrameTimingManager::GetLatestTimings(int count)
{
    // Sized for the request, then cut to what was written: asking for 5 with 3 captured returns 3
    // entries.
    std::vector<FrameTiming> out(static_cast<std::size_t>(std::max(count, 0)));
    out.resize(static_cast<std::size_t>(GetLatestTimings(count, out.data())));
    return out;
}

std::uint64_t FrameTimingManager::GetCpuTimerFrequency()
{
    using Period = std::chrono::steady_clock::period;
    // A nanosecond clock has the period 1 / 1000000000, which gives 1000000000 ticks per second.
    return static_cast<std::uint64_t>(Period::den / Period::num);
}

void FrameTimingManager::ReportFrame(double cpu_milliseconds, double gpu_milliseconds)
{
    auto& t = T();
    FrameTiming timing;
    timing.cpu_frame_time = std::max(cpu_milliseconds, 0.0);
    // A positive argument wins over the pending time; the max turns a negative pending time into
    // 0.
    timing.gpu_frame_time = std::max(gpu_milliseconds > 0 ? gpu_milliseconds : t.pending_gpu, 0.0);
    timing.cpu_time_frame_complete = Time::realtime_since_startup;
    timing.sync_interval = FramePacer::vsync_count;
    timing.frame_count = Time::frame_count;
    // Used up by this frame, so that one GPU reading is not credited to two frames.
    t.pending_gpu = 0;
    t.completed.push_back(timing);
    // The 65th entry pushes out the oldest, which keeps 64.
    if (static_cast<int>(t.completed.size()) > kHistory) {
        t.completed.erase(t.completed.begin(), t.completed.end() - kHistory);
    }
}

void FrameTimingManager::ReportGpuTime(double gpu_milliseconds)
{
    T().pending_gpu = gpu_milliseconds;
}

double FrameTimingManager::LastCpuFrameTime()
{
    const auto& completed = T().completed;
    return completed.empty() ? 0.0 : completed.back().cpu_frame_time;
}

void FrameTimingManager::Reset()
{
    auto& t = T();
    t.completed.clear();
    t.captured.clear();
    t.pending_gpu = 0;
}

} // namespace engine
