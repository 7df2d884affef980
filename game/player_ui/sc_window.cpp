#include "player_ui/sc_window.hpp"

#include "core/core_flow_texts.hpp"
#include "core/game.hpp"
#include "core/scene_loader.hpp"
#include "multiplayer/network.hpp"
#include "player_ui/windows.hpp"

namespace TQ {

void SC_Window::Activate() {}

void SC_Window::DeActivate() {}

void SC_Window::Back()
{
    BackEvent();
    Windows::Back();
}

void SC_Window::BackEvent() {}

void SC_Window::MainMenu()
{
    if (Game* game = Game::Instance.Get()) {
        game->SaveData();
    }
    Network::Disconnect();
    SceneLoader::LoadScene(std::string(CoreFlowTexts::kMainMenuScene));
}

void SC_Window::OpenWindow(int window)
{
    Windows::OpenWindow(window);
}

} // namespace TQ
