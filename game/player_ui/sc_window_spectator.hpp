#pragma once
// SC_Window_Spectator: after the player's death online, the camera follows his killer or, failing him, the other
// players (by network view id, with next and previous wrapping round) until the player respawns. Lives with its
// window template.

#include <vector>

#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "player_ui/sc_window.hpp"

namespace TQ {

class SC_Man;

class SC_Window_Spectator : public SC_Window
{
    KV_COMPONENT(SC_Window_Spectator, SC_Window)
    KV_METHODS(KV_METHOD(ButtonNextPlayer), KV_METHOD(ButtonPreviousPlayer), KV_METHOD(ButtonRestart))

public:
    // seconds between searches for someone to follow
    float spectate_delay = 2.0f;
    // the camera mode while spectating
    int spectate_camera = 0;
    float camera_rotate_speed = 10.0f;
    float camera_move_speed = 1.0f;
    // the name and the next and previous buttons
    engine::Ref<engine::RectTransform> spectator_panel;
    engine::Ref<engine::Text> player_name;

    engine::Ref<SC_Man> target;
    bool spectate = false;
    // the camera mode to restore
    int camera_index = 0;
    float timer = 0.0f;

    void Activate() override;
    void DeActivate() override;
    void Update() override;

    // a man worth following: alive, a player's (not a bot), networked and not this client's own
    static bool IsPlayer(const SC_Man* man);
    // the spectatable man step places from `from` among the hub's men by view id (wrapping), the first when `from`
    // is not among them; null with none
    static SC_Man* FindPlayer(const SC_Man* from, int step);
    // the same rule over a list of candidates
    static SC_Man* FindIn(std::vector<SC_Man*> candidates, const SC_Man* from, int step);
    void SetTarget(SC_Man* man);
    void StopSpectate();
    void SwitchPlayer(int step);
    void ButtonNextPlayer() { SwitchPlayer(1); }
    void ButtonPreviousPlayer() { SwitchPlayer(-1); }
    // spawns the player again, then shows the interstitial advertisement
    void ButtonRestart();

    KV_FIELDS(SC_Window_Spectator, spectate_delay, spectate_camera, camera_rotate_speed, camera_move_speed,
              spectator_panel, player_name)
};

} // namespace TQ
