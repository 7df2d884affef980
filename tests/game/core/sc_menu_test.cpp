/*
 * Checks the main menu: when Continue is shown, what the buttons set before the game leaves the
 * menu, how a scene button treats a bad index and how the menu camera moves. The scenes come from
 * builders registered in code, so no scene files are needed. Tests load the menu, call a button's
 * method directly or by name, and step a frame before looking at the active scene, because the
 * switch is not done inside the call.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/game.hpp"
#include "core/sc_menu.hpp"
#include "core/sc_menu_camera.hpp"
#include "core/sc_menu_load_scene.hpp"
#include "core/scene_loader.hpp"
#include "engine/core/application.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "multiplayer/network.hpp"
#include "tests/game/core/core_flow_fixture.hpp"

namespace {

using engine::SceneManager;
using TQ::Game;
using TQ::SC_Menu;

class MenuTest : public kvtest::CoreFlowTest
{
protected:
    void SetUp() override
    {
        CoreFlowTest::SetUp();
        SceneManager::RegisterBuilder("SC_Loading", [](engine::Scene&) {});
        SceneManager::RegisterBuilder("SC_Main_Menu", [](engine::Scene&) {
            engine::Object* backdrop = engine::Object::Create("Backdrop");
            engine::Object* button = engine::Object::Create("Continue");
            // The batch covers both the creation of the menu and the setting of its fields. The
            // menu hides the backdrop on creation, so the scene field has to be known by then.
            const engine::CreationBatch batch;
            auto* menu = engine::Object::Create("Menu")->AddComponent<SC_Menu>();
            menu->game_scene = "SC_Frontier";
            menu->scene = backdrop;
            menu->continue_game_button = button;
        });
    }
    static SC_Menu& Menu() { return *engine::Object::Find("Menu")->GetComponent<SC_Menu>(); }
    // The true includes inactive objects in the search; a hidden button would otherwise not be
    // found, and front needs at least one result.
    static bool ContinueShown() { return engine::Object::FindAll("Continue", true).front()->ActiveSelf(); }
};

TEST_F(MenuTest, Continue_is_shown_exactly_when_slot_0_exists)
{
    for (const bool saved : {false, true}) {
        SetUp();
        if (saved) {
            Game::SetSaveData(0, "{}");
        }
        // Slot 10 is filled in both rounds to show that a save in another slot does not bring up
        // Continue.
        Game::SetSaveData(10, "{}");
        SceneManager::LoadScene("SC_Main_Menu");
        Frames(1);
        EXPECT_EQ(ContinueShown(), saved);
    }
}

TEST_F(MenuTest, The_backdrop_is_hidden_when_the_menu_is_created_and_shown_by_its_buttons)
{
    SceneManager::LoadScene("SC_Main_Menu");
    engine::Object* backdrop = engine::Object::FindAll("Backdrop", true).front();
    // No frame has been stepped since the load, so the hiding belongs to the creation of the menu
    // and not to a later update.
    EXPECT_FALSE(backdrop->ActiveSelf());
    Menu().CallMethod("ActivateScene", engine::MethodArg::Bool(true));
    EXPECT_TRUE(backdrop->ActiveSelf());
}

TEST_F(MenuTest, A_new_game_deletes_slot_0_and_goes_to_the_world_through_the_loading_scene)
{
    struct Case
    {
        const char* button;
        bool slot_kept;
    };
    // Both buttons must lead to the same state; they differ only in whether slot 0 survives.
    for (const Case& c : std::vector<Case>{{"NewGame", false}, {"ContinueGame", true}}) {
        SetUp();
        Game::SetSaveData(0, "{}");
        Game::SetSaveData(10, "{}");
        // The slot index and the network flag start at the opposite of what is expected, so the
        // checks fail if a button leaves them alone.
        Game::SetSaveDataIndex(10);
        TQ::Network::Activate = true;
        SceneManager::LoadScene("SC_Main_Menu");
        Frames(1);
        ASSERT_TRUE(Menu().CallMethod(c.button)) << c.button;
        Frames(1);
        EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "SC_Loading") << c.button;
        EXPECT_EQ(SceneLoader::TargetSceneName(), "SC_Frontier") << c.button;
        EXPECT_EQ(Game::GetSaveDataIndex(), 0) << c.button;
        EXPECT_FALSE(TQ::Network::Activate) << c.button;
        EXPECT_EQ(Game::HasSaveData(0), c.slot_kept) << c.button;
        EXPECT_TRUE(Game::HasSaveData(10)) << c.button;
    }
}

TEST_F(MenuTest, Quit_asks_the_application_to_end)
{
    SceneManager::LoadScene("SC_Main_Menu");
    // The flag is static: it is cleared first so an old request cannot pass the test, and again at
    // the end so this one does not reach later tests.
    engine::Application::quit_requested = false;
    Menu().ExitGame();
    EXPECT_TRUE(engine::Application::quit_requested);
    engine::Application::quit_requested = false;
}

TEST_F(MenuTest, A_scene_button_loads_by_build_index_and_ignores_an_index_outside_the_list)
{
    // The list has positions 0 and 1, so 7 must only log a warning and keep the menu, while 1
    // loads SC_Loading.
    SceneManager::SetBuildList({"SC_Main_Menu", "SC_Loading"});
    SceneManager::LoadScene("SC_Main_Menu");
    auto* button = engine::Object::Create("Button")->AddComponent<TQ::SC_Menu_Load_Scene>();
    button->scene = 7;
    engine::LogCapture log;
    button->LoadScene();
    Frames(1);
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "SC_Main_Menu");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "SC_Menu_Load_Scene"), 1);
    button->scene = 1;
    button->LoadScene();
    Frames(1);
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "SC_Loading");
}

TEST_F(MenuTest, The_menu_camera_sways_fifteen_degrees_around_its_start_yaw)
{
    engine::Object* object = engine::Object::Create("Camera");
    object->transform.SetLocalEulerAngles({10, 40, 0});
    object->AddComponent<TQ::SC_Menu_Camera>();
    Frames(200, 0.05);
    // The sway follows the engine clock, not the time since the camera was created, so the
    // expected yaw is computed from it. At a clock of 10 s, sin(2) is about 0.909, which gives 40
    // + 13.6 = 53.6 degrees.
    const float expected = 40.0f + 15.0f * std::sin(engine::Time::time * 0.2f);
    EXPECT_NEAR(object->transform.LocalEulerAngles().y, expected, 0.05f);
    EXPECT_NEAR(object->transform.LocalEulerAngles().x, 10.0f, 1e-3f);
}

} // namespace
