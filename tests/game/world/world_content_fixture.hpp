// The sample world as the game runs it: every component type the game registers, SC_World_Map_01 loaded, and New
// Game's two windows passed so the player's man stands at the town spawn. For tests of the world's content.
#pragma once

#include <gtest/gtest.h>

#include "characters/register_characters.hpp"
#include "engine/app/app.hpp"
#include "engine/core/object.hpp"
#include "engine/core/scene.hpp"
#include "missions_economy/register_shop.hpp"
#include "player_ui/register_hud.hpp"
#include "player_ui/register_hud_extras.hpp"
#include "player_ui/register_player.hpp"
#include "player_ui/sc_window_character.hpp"
#include "player_ui/sc_window_spawn.hpp"
#include "player_ui/windows.hpp"
#include "tests/game/core/core_flow_fixture.hpp"
#include "world/register_traffic.hpp"
#include "world/register_use.hpp"

namespace kvtest {

class WorldContentTest : public CoreFlowTest
{
protected:
    // Call with ASSERT_NO_FATAL_FAILURE from a SetUp.
    void LoadWorld()
    {
        CoreFlowTest::SetUp();
        engine::App::InstallEngine(true);
        TQ::RegisterCharacterComponents();
        TQ::RegisterPlayerComponents();
        TQ::RegisterHudComponents();
        TQ::RegisterHudExtrasComponents();
        TQ::RegisterTrafficComponents();
        TQ::RegisterShopComponents();
        TQ::RegisterUseComponents();
        ASSERT_TRUE(engine::SceneManager::LoadScene("SC_World_Map_01"));
        Frames(5);
    }

    // New Game opens the character window and then the spawn window; Continue on both spawns the man
    static void PassNewGameWindows()
    {
        using Window = TQ::Windows::EnumWindow;
        ASSERT_NE(TQ::Windows::Instance.Get(), nullptr);
        engine::Object* character = TQ::Windows::Instance->GetWindowObject(Window::Character);
        ASSERT_NE(character, nullptr);
        character->GetComponent<TQ::SC_Window_Character>()->ButtonContinue();
        engine::Object* spawn = TQ::Windows::Instance->GetWindowObject(Window::Spawn);
        ASSERT_NE(spawn, nullptr);
        spawn->GetComponent<TQ::SC_Window_Spawn>()->ButtonContinue();
        Frames(3);
    }
};

} // namespace kvtest
