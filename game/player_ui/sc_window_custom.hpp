#pragma once
// SC_Window_Custom: a window with nothing of its own to rebuild (the Wasted window after the player's death offline);
// its respawn button respawns the player.

#include "player_ui/sc_window.hpp"

namespace TQ {

class SC_Window_Custom : public SC_Window
{
    KV_COMPONENT(SC_Window_Custom, SC_Window)
    KV_METHODS(KV_METHOD(PressButton), KV_METHOD(VoidRespawnPlayer))

public:
    void Activate() override {}
    void DeActivate() override {}
    // a numbered button; nothing to do
    void PressButton(int index);
    // spawns the player again, then shows the interstitial advertisement
    void VoidRespawnPlayer();
};

} // namespace TQ
