/*
 * Drives the main menu: it hides the scene root on waking, shows the continue button only when the
 * single-player slot holds a save, and starts the game scene. New and continued games take the
 * same path, except that a new one deletes the slot first.
 */
#include "core/sc_menu.hpp"

#include "core/core_flow_texts.hpp"
#include "core/game.hpp"
#include "core/scene_loader.hpp"
#include "engine/core/application.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "multiplayer/network.hpp"

namespace TQ {

void SC_Menu::Awake()
{
    ActivateScene(false);
}

void SC_Menu::Start()
{
    // A wrong scene name is only logged, so the menu itself keeps running.
    if (!engine::SceneManager::Exists(game_scene)) {
        const engine::Scene* scene = GetObject().GetScene();
        engine::Log::Error(std::string(CoreFlowTexts::kCheckMenu) + (scene != nullptr ? scene->Name() : std::string()) +
                           ": game_scene: " + std::string(CoreFlowTexts::kCheckNoScene) + "'" + game_scene + "'");
    }
    if (engine::Object* button = continue_game_button.Get()) {
        button->SetActive(Game::HasSaveData(CoreFlowTexts::kSinglePlayerSlot));
    }
}

void SC_Menu::NewGame()
{
    Network::Activate = false;
    Game::SetSaveDataIndex(CoreFlowTexts::kSinglePlayerSlot);
    // The old save must be gone before the scene loads, or the new game could find it.
    Game::DelSaveData(CoreFlowTexts::kSinglePlayerSlot);
    SceneLoader::LoadScene(game_scene);
}

void SC_Menu::ContinueGame()
{
    Network::Activate = false;
    Game::SetSaveDataIndex(CoreFlowTexts::kSinglePlayerSlot);
    SceneLoader::LoadScene(game_scene);
}

void SC_Menu::ExitGame()
{
    engine::Application::Quit();
}

void SC_Menu::ActivateScene(bool on)
{
    if (engine::Object* root = scene.Get()) {
        root->SetActive(on);
    }
}

} // namespace TQ
