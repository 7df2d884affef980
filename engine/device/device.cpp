/*
 * Brackets each frame with two loop hooks, one in the input phase and one at the end of the frame,
 * and hands the CPU time between them to the frame history and the thermal service. The hooks
 * share one static state, in which in_frame pairs an end with its start. Nothing is measured until
 * Install has run.
 */
#include "engine/device/device.hpp"

#include <chrono>

#include "engine/assets/component_types.hpp"
#include "engine/core/loop.hpp"
#include "engine/core/time.hpp"
#include "engine/device/adaptive_performance.hpp"
#include "engine/device/frame_pacer.hpp"
#include "engine/device/frame_timing.hpp"
#include "engine/device/system_info.hpp"
#include "engine/device/video_player.hpp"

namespace engine {

namespace {

struct DeviceState
{
    bool installed = false;
    std::chrono::steady_clock::time_point frame_start;
    bool in_frame = false;
};

DeviceState& D()
{
    static DeviceState state;
    return state;
}

void FrameEnded()
{
    auto& d = D();
    // An end without a start, as after a Reset in mid-frame, is dropped rather than measured from
    // an old frame_start.
    if (!d.in_frame) {
        return;
    }
    d.in_frame = false;
    const double cpu_ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - d.frame_start).count();
    // With a GPU time of 0, ReportFrame falls back to the time left by ReportGpuTime.
    FrameTimingManager::ReportFrame(cpu_ms, 0);
    if (AdaptivePerformance* service = AdaptivePerformance::Instance(); service != nullptr && service->Active()) {
        service->Update(Time::unscaled_delta_time, cpu_ms, 0);
    }
    SystemInfo::ReapFinishedBrowsers();
}

} // namespace

void Device::Install()
{
    auto& d = D();
    if (d.installed) {
        return;
    }
    // Reset leaves this set, so a later Install adds no second pair of hooks.
    d.installed = true;
    SystemInfo::DetectLanguage();
    Loop::AddHook(
        FramePhase::Input,
        [] {
            D().frame_start = std::chrono::steady_clock::now();
            D().in_frame = true;
        },
        kFrameStartOrder);
    Loop::AddHook(FramePhase::EndOfFrame, FrameEnded, kFrameEndOrder);
    ComponentTypes::Register<VideoPlayer>();
}

void Device::Reset()
{
    SystemInfo::Reset();
    FrameTimingManager::Reset();
    FramePacer::Reset();
    AppLifecycle::Reset();
    AdaptivePerformance::Reset();
    D().in_frame = false;
}

} // namespace engine
