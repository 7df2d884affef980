/*
 * Checks when unused assets are unloaded: after a delay when a scene unload has asked for it, or
 * at once when a window opens. The fixture loads a world and an interior scene, and unloading the
 * interior raises the request. Helpers step the clock in fixed frames and watch last_unload_time
 * for a change, which is how an unload is recognised.
 */
#include <gtest/gtest.h>

#include <regex>

#include "core/game.hpp"
#include "core/scene_cleanup.hpp"
#include "engine/core/application.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "tests/game/core/core_flow_fixture.hpp"

namespace {

using engine::SceneManager;
using TQ::SceneCleanup;

// A world scene with its hub (which runs the deferred check every frame) and an additive interior scene.
class SceneCleanupTest : public kvtest::CoreFlowTest
{
protected:
    // A quarter second is exact in binary, so adding many frames brings no rounding drift.
    static constexpr double kFrame = 0.25;

    void SetUp() override
    {
        CoreFlowTest::SetUp();
        SceneManager::RegisterBuilder("SC_World",
                                      [](engine::Scene&) { engine::Object::Create("Hub")->AddComponent<TQ::Game>(); });
        SceneManager::RegisterBuilder("SC_Interior_Saloon", [](engine::Scene&) { engine::Object::Create("Bar"); });
        SceneManager::LoadScene("SC_World");
        SceneManager::LoadScene("SC_Interior_Saloon", engine::LoadSceneMode::Additive);
    }

    static double Now() { return engine::Time::realtime_since_startup; }
    static void RunTo(double seconds)
    {
        // Half a frame of slack stops the loop on the frame nearest the target; for 10 it ends
        // once the clock reaches 9.875.
        while (Now() + kFrame / 2 < seconds) {
            Frames(1, kFrame);
        }
    }
    // runs until the next unload or the time limit; returns the time of the unload, -1 without one
    static double NextUnload(double limit)
    {
        const float before = SceneCleanup::last_unload_time;
        while (Now() < limit) {
            Frames(1, kFrame);
            if (SceneCleanup::last_unload_time != before) {
                return Now();
            }
        }
        return -1;
    }
};

TEST_F(SceneCleanupTest, A_requested_unload_waits_5_s_after_the_request_and_60_s_after_the_previous_one)
{
    struct Case
    {
        double request_at;
        double expected;
    };
    // The later of request + 5 and previous unload + 60 wins. With the previous time at 0, a
    // request at 10 gives max(15, 60) = 60, one at 70 gives 75, and one at 58 gives 63.
    const std::vector<Case> cases = {
        {10, 60},
        {70, 75},
        {58, 63},
    };
    for (const Case& c : cases) {
        // Expected times are absolute, so every case has to start again from a fresh clock and
        // fresh scenes.
        SetUp();
        RunTo(c.request_at);
        SceneManager::UnloadSceneAsync("SC_Interior_Saloon");
        EXPECT_NEAR(NextUnload(c.expected + 10), c.expected, kFrame + 1e-3) << c.request_at;
        EXPECT_FALSE(SceneCleanup::unload_requested);
    }
}

TEST_F(SceneCleanupTest, A_window_that_opens_runs_a_requested_unload_at_once)
{
    RunTo(10);
    SceneCleanup::UnloadUnusedAssetsIfRequested();
    EXPECT_EQ(SceneCleanup::last_unload_time, 0.0f) << "nothing was requested";
    SceneManager::UnloadSceneAsync("SC_Interior_Saloon");
    // The request is looked for one frame after the asynchronous unload was started.
    Frames(1, kFrame);
    ASSERT_TRUE(SceneCleanup::unload_requested);
    SceneCleanup::UnloadUnusedAssetsIfRequested();
    EXPECT_NEAR(SceneCleanup::last_unload_time, Now(), 1e-3);
    // Running to 100 s passes both waits, so a request left standing would show up as a second
    // unload.
    EXPECT_EQ(NextUnload(100), -1) << "no second unload without a new request";
}

TEST_F(SceneCleanupTest, A_development_build_logs_one_line_per_unload)
{
    engine::Application::development_build = true;
    engine::LogCapture log;
    SceneCleanup::UnloadUnusedAssets();
    SceneCleanup::UnloadUnusedAssets();
    // The whole line must match, and the difference in brackets may be negative because memory can
    // also grow.
    const std::regex line(R"(SceneCleanup\.UnloadUnusedAssets: \d+ ms, memory \d+ MB -> \d+ MB \(-?\d+ MB\))");
    int lines = 0;
    for (const auto& l : log.Lines()) {
        lines += std::regex_match(l.text, line) ? 1 : 0;
    }
    EXPECT_EQ(lines, 2);

    engine::Application::development_build = false;
    log.Clear();
    SceneCleanup::UnloadUnusedAssets();
    EXPECT_FALSE(log.Contains("SceneCleanup.UnloadUnusedAssets"));
}

TEST_F(SceneCleanupTest, ClearIfDestroyed_nulls_only_references_whose_object_is_gone)
{
    engine::Object* kept = engine::Object::Create("Kept");
    engine::Object* gone = engine::Object::Create("Gone");
    engine::Ref<engine::Object> kept_ref = kept;
    engine::Ref<engine::Object> gone_ref = gone;
    engine::Destroy(gone);
    // Gives the destroy a frame to take effect before the references are examined.
    Frames(1);
    SceneCleanup::ClearIfDestroyed(kept_ref);
    SceneCleanup::ClearIfDestroyed(gone_ref);
    EXPECT_EQ(kept_ref.Get(), kept);
    EXPECT_TRUE(gone_ref.IsUnset());
}

} // namespace
