/*
 * Cleans up after scene changes in two ways, an immediate one and a deferred one. When the loading
 * scene opens in single mode, Clean runs at once; when any other scene is unloaded, only a request
 * with a time stamp is recorded. That request waits in static state until UpdateRequest finds both
 * waiting times over, or until UnloadUnusedAssetsIfRequested runs it early. Init has to run before
 * scene notifications can arrive. Both ways empty the template registry before unloading assets
 * and then count the minimum interval afresh.
 */
#include "core/scene_cleanup.hpp"

#include <malloc.h>

#include <chrono>
#include <cmath>
#include <string>

#include "ads/ads.hpp"
#include "core/audio.hpp"
#include "core/core_flow_texts.hpp"
#include "core/game.hpp"
#include "core/library.hpp"
#include "core/modules/particles.hpp"
#include "core/profile.hpp"
#include "core/settings.hpp"
#include "core/sounds.hpp"
#include "engine/assets/resources.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/application.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "missions_economy/map.hpp"
#include "missions_economy/mini_map.hpp"
#include "missions_economy/missions.hpp"
#include "multiplayer/network.hpp"
#include "multiplayer/network_lobby.hpp"
#include "player_ui/markers_3d.hpp"
#include "player_ui/player.hpp"
#include "player_ui/sc_camera.hpp"
#include "player_ui/sc_input.hpp"
#include "player_ui/sc_input_chat.hpp"
#include "player_ui/sc_input_fps.hpp"
#include "player_ui/viewports.hpp"
#include "player_ui/windows.hpp"
#include "rendering/adaptive_performance_controller.hpp"
#include "rendering/mobile_postprocesses.hpp"
#include "rendering/sc_weather.hpp"
#include "tools/tool_log.hpp"
#include "world/game_manager.hpp"
#include "world/lighting.hpp"
#include "world/water.hpp"
#include "world/world.hpp"

namespace TQ {

namespace {

// whole mebibytes of the heap in use
long long AllocatedMegabytes()
{
    // mallinfo2 reports sizes as size_t, so a heap above 2 GiB does not wrap as it would in the
    // int fields of mallinfo. The division drops the remainder: 3.5 MiB in use reads as 3.
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long long>(info.uordblks / 1048576);
}

} // namespace

float SceneCleanup::Now()
{
    // A float is fine enough for waits of seconds: after a full day (86400 s) its steps are still
    // 1/128 s.
    return static_cast<float>(engine::Time::realtime_since_startup);
}

void SceneCleanup::Init()
{
    // removed and added again, so that a second start-up (tests) still subscribes each handler once
    engine::SceneManager::scene_loaded.Unsubscribe(loaded_subscription);
    engine::SceneManager::scene_unloaded.Unsubscribe(unloaded_subscription);
    loaded_subscription = engine::SceneManager::scene_loaded.Subscribe(&SceneCleanup::OnSceneLoaded);
    unloaded_subscription = engine::SceneManager::scene_unloaded.Subscribe(&SceneCleanup::OnSceneUnloaded);
    unload_requested = false;
    unload_request_time = 0.0f;
    // Zero counts as an unload at application start, so the per-frame check runs no deferred
    // unload in the first 60 seconds.
    last_unload_time = 0.0f;
}

void SceneCleanup::OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode mode)
{
    // An additive load leaves the other scenes in place, so only a single-mode opening of the
    // loading scene counts as the gap between two scenes.
    if (mode == engine::LoadSceneMode::Single && scene.Name() == CoreFlowTexts::kLoadingScene) {
        Clean();
    }
}

void SceneCleanup::OnSceneUnloaded(engine::Scene& scene)
{
    // The loading scene was already followed by a full clean-up when it opened, so its own
    // unloading asks for nothing.
    if (scene.Name() != CoreFlowTexts::kLoadingScene) {
        RequestUnloadUnusedAssets();
    }
}

void SceneCleanup::ClearDestroyedSingletons()
{
    // A singleton whose object still exists keeps its reference, so objects that outlive the scene
    // are not affected. A new per-scene singleton needs its own line here, or its static goes on
    // naming a dead object.
    ClearIfDestroyed(Game::Instance);
    ClearIfDestroyed(GameManager::Instance);
    ClearIfDestroyed(World::Instance);
    ClearIfDestroyed(Player::Instance);
    ClearIfDestroyed(Profile::Instance);
    ClearIfDestroyed(Settings::Instance);
    ClearIfDestroyed(Lighting::Instance);
    ClearIfDestroyed(Network::Instance);
    ClearIfDestroyed(NetworkLobby::Instance);
    ClearIfDestroyed(Windows::Instance);
    ClearIfDestroyed(Map::Instance);
    ClearIfDestroyed(MiniMap::Instance);
    ClearIfDestroyed(Markers_3D::Instance);
    ClearIfDestroyed(Missions::Instance);
    ClearIfDestroyed(Viewports::Instance);
    ClearIfDestroyed(Water::Instance);
    ClearIfDestroyed(Audio::Instance);
    ClearIfDestroyed(SC_Camera::Instance);
    ClearIfDestroyed(SC_Input::Instance);
    ClearIfDestroyed(SC_Input_Fps::Instance);
    ClearIfDestroyed(SC_Input_Chat::Instance);
    ClearIfDestroyed(M_Particles::Particles::Instance);
    ClearIfDestroyed(M_Weather::SC_Weather::instance);
    ClearIfDestroyed(Tools::ToolLog::instance);
    ClearIfDestroyed(AdaptivePerformanceController::Instance);
    ClearIfDestroyed(MobilePostprocesses::Instance);
}

void SceneCleanup::Clean()
{
    ClearDestroyedSingletons();
    // These references must go before the unload below, which frees only what nothing references.
    Library::ResetInstance();
    Sounds::ResetInstance();
    // the cache of templates by name serves both network instantiation and resource-path templates
    engine::TemplateRegistry::Clear();
    engine::Resources::UnloadUnusedAssets();
    // A request still pending from the previous scene is covered by this pass, so it is dropped
    // and does not cause a second unload.
    unload_requested = false;
    last_unload_time = Now();
}

void SceneCleanup::RequestUnloadUnusedAssets()
{
    unload_requested = true;
    // A repeated request moves the stamp forward: asked for at 100 s and again at 103 s, the
    // unload waits until at least 108 s. A burst of tile unloads thus ends in one pass.
    unload_request_time = Now();
}

void SceneCleanup::UpdateRequest()
{
    if (!unload_requested) {
        return;
    }
    const float now = Now();
    // Both waits must be over. With a request at 100 s and the last unload at 50 s, the first ends
    // at 105 s and the second at 110 s, so the unload runs on the first frame from 110 s on.
    if (now - unload_request_time >= REQUEST_DELAY && now - last_unload_time >= MIN_INTERVAL) {
        UnloadUnusedAssets();
    }
}

void SceneCleanup::UnloadUnusedAssetsIfRequested()
{
    // Neither waiting time is checked here, but without a pending request nothing happens.
    if (unload_requested) {
        UnloadUnusedAssets();
    }
}

void SceneCleanup::UnloadUnusedAssets()
{
    // Cleared before the work starts, so a request raised during the unload stays pending for a
    // later pass.
    unload_requested = false;
    last_unload_time = Now();
    const bool note = engine::Application::development_build;
    const long long memory_before = note ? AllocatedMegabytes() : 0;
    const auto started = std::chrono::steady_clock::now();

    // The registry goes first, because templates it still held would count as referenced and
    // survive the unload.
    engine::TemplateRegistry::Clear();
    engine::Resources::UnloadUnusedAssets();

    if (note) {
        const long long memory_after = AllocatedMegabytes();
        const double milliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        // The last number is after minus before, so a drop from 812 to 640 is logged as -172.
        engine::Log::Info(std::string(CoreFlowTexts::kLogUnloadBegin) +
                          std::to_string(static_cast<long long>(std::lround(milliseconds))) +
                          std::string(CoreFlowTexts::kLogUnloadMemory) + std::to_string(memory_before) +
                          std::string(CoreFlowTexts::kLogUnloadArrow) + std::to_string(memory_after) +
                          std::string(CoreFlowTexts::kLogUnloadOpen) + std::to_string(memory_after - memory_before) +
                          std::string(CoreFlowTexts::kLogUnloadClose));
    }
}

} // namespace TQ
