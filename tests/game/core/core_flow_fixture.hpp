#pragma once
// A fixture for the scene flow, options, saves and the hub: a fresh engine, an empty preference store, the core's
// registrations and start-up hooks, single player, and no scene target left from an earlier test.

#include "core/register_core.hpp"
#include "core/register_core_flow.hpp"
#include "core/scene_loader.hpp"
#include "engine/core/application.hpp"
#include "engine/core/scene.hpp"
#include "engine/data/preferences.hpp"
#include "multiplayer/network.hpp"
#include "tests/support/engine_fixture.hpp"

namespace kvtest {

class CoreFlowTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        engine::Preferences::DeleteAll();
        TQ::RegisterCoreComponents();
        TQ::RegisterCoreFlowComponents();
        engine::SceneManager::RunStartupHooks();
        TQ::Network::Activate = false;
        SceneLoader::targetSceneName.clear();
        engine::Application::development_build = false;
    }
    void TearDown() override
    {
        EngineTest::TearDown();
        TQ::Network::Activate = false;
        SceneLoader::targetSceneName.clear();
        engine::Preferences::DeleteAll();
    }
};

} // namespace kvtest
