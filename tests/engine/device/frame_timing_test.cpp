/*
 * Tests the frame timing records, the pacer's waiting time and the focus and pause callbacks.
 * Reported frames stay pending until CaptureFrameTimings makes them readable, so a timing test
 * reports or runs frames, captures, and only then reads. The target rate, vsync count and
 * background flag are static settings shared by the tests; the fixture resets the device around
 * each test and puts the target rate back itself.
 */
#include <gtest/gtest.h>

#include "engine/core/application.hpp"
#include "engine/core/object.hpp"
#include "engine/device/device.hpp"
#include "engine/device/frame_pacer.hpp"
#include "engine/device/frame_timing.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using engine::FrameTimingManager;

class FrameTimingTest : public kvtest::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        engine::Device::Install();
        engine::Device::Reset();
    }
    void TearDown() override
    {
        engine::Device::Reset();
        engine::Application::target_frame_rate = -1;
        EngineTest::TearDown();
    }
};

TEST_F(FrameTimingTest, Captured_frames_read_newest_first_and_later_frames_wait_for_the_next_capture)
{
    FrameTimingManager::ReportFrame(10, 0);
    FrameTimingManager::ReportFrame(12, 3);
    FrameTimingManager::CaptureFrameTimings();
    FrameTimingManager::ReportFrame(99, 0);
    engine::FrameTiming timings[4];
    // Four slots are offered but two frames were captured; the return value is the number of
    // filled entries, so the last two are not read.
    ASSERT_EQ(FrameTimingManager::GetLatestTimings(4, timings), 2);
    EXPECT_EQ(timings[0].cpu_frame_time, 12);
    EXPECT_EQ(timings[0].gpu_frame_time, 3);
    EXPECT_EQ(timings[1].cpu_frame_time, 10);
    EXPECT_EQ(timings[1].gpu_frame_time, 0);
    FrameTimingManager::CaptureFrameTimings();
    EXPECT_EQ(FrameTimingManager::GetLatestTimings(1).at(0).cpu_frame_time, 99);
}

TEST_F(FrameTimingTest, Every_loop_frame_is_measured_and_gpu_times_join_the_frame_they_arrive_in)
{
    Frames(3);
    // Arrives after the third frame, so it belongs to the fourth, which is the newest and
    // therefore at index 0.
    FrameTimingManager::ReportGpuTime(4.5);
    Frames(1);
    FrameTimingManager::CaptureFrameTimings();
    const auto timings = FrameTimingManager::GetLatestTimings(10);
    ASSERT_EQ(timings.size(), 4u);
    EXPECT_EQ(timings[0].gpu_frame_time, 4.5);
    EXPECT_EQ(timings[1].gpu_frame_time, 0);
    for (const auto& t : timings) {
        EXPECT_GT(t.cpu_frame_time, 0);
    }
    EXPECT_GT(timings[0].frame_count, timings[1].frame_count);
}

TEST_F(FrameTimingTest, Pacing_waits_out_the_target_frame_rate_unless_vsync_paces)
{
    struct Case
    {
        int target;
        int vsync;
        double elapsed;
        double wait;
    };
    // At 60 frames a second the interval is about 16.67 ms, so 10 ms of work leaves 6.67 ms to
    // wait. A 50 ms frame has overrun its 33.3 ms and waits 0, not a negative time. A target of -1
    // means no wait.
    const std::vector<Case> cases = {
        {60, 0, 0.010, 1.0 / 60 - 0.010}, {30, 0, 0.050, 0.0}, {-1, 0, 0.001, 0.0}, {60, 1, 0.001, 0.0}};
    for (const Case& c : cases) {
        engine::Application::target_frame_rate = c.target;
        engine::FramePacer::vsync_count = c.vsync;
        EXPECT_NEAR(engine::FramePacer::WaitSeconds(c.elapsed), c.wait, 1e-9) << c.target << " " << c.vsync;
    }
    // Two refreshes at 60 Hz last 2 / 60 s. The target rate is still 60 from the last case, which
    // shows that vsync sets the interval here.
    engine::FramePacer::vsync_count = 2;
    engine::FramePacer::display_refresh_rate = 60;
    EXPECT_NEAR(engine::FramePacer::FrameInterval(), 2.0 / 60, 1e-12);
}

// Keeps both kinds of callback in one list, so their order relative to each other can be checked.
class PauseWatcher : public engine::Component
{
public:
    std::vector<std::string> seen;
    void OnApplicationPause(bool paused) override { seen.push_back(paused ? "pause" : "resume"); }
    void OnApplicationFocus(bool focused) override { seen.push_back(focused ? "focus" : "blur"); }
};

TEST_F(FrameTimingTest, Losing_focus_pauses_unless_the_game_runs_in_the_background)
{
    auto* watcher = engine::Object::Create("watcher")->AddComponent<PauseWatcher>();
    engine::AppLifecycle::SetFocused(false);
    EXPECT_FALSE(engine::FramePacer::ShouldRunFrame());
    engine::AppLifecycle::SetFocused(true);
    EXPECT_EQ(watcher->seen, (std::vector<std::string>{"blur", "pause", "focus", "resume"}));
    watcher->seen.clear();
    engine::AppLifecycle::run_in_background = true;
    engine::AppLifecycle::SetFocused(false);
    EXPECT_TRUE(engine::FramePacer::ShouldRunFrame());
    EXPECT_EQ(watcher->seen, (std::vector<std::string>{"blur"}));
}

} // namespace
