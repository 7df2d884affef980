/*
 * Respawns the player when there is one, then requests the interstitial advertisement in either
 * case.
 */
#include "player_ui/sc_window_custom.hpp"

#include "core/game.hpp"
#include "player_ui/player.hpp"

namespace TQ {

void SC_Window_Custom::PressButton(int index)
{
    (void)index;
}

void SC_Window_Custom::VoidRespawnPlayer()
{
    if (Player* player = Player::Instance.Get()) {
        player->SpawnPlayer();
    }
    Game::ShowInterstitialAd();
}

} // namespace TQ
