#pragma once
// Declared ahead: the scoreboard record of one room member (name, money, kills, deaths, ping); it comes with the
// online code. Per scene.

#include <string>

#include "engine/core/component.hpp"

namespace TQ {

class SC_Player_Info : public engine::Component
{
    KV_COMPONENT(SC_Player_Info, engine::Component)

public:
    std::string player_name;
    int money = 0;
    int kills = 0;
    int deaths = 0;
    int ping = 0;

    // the scoreboard row's kick and kill buttons; moderation reaches a member by its own messages, so these send
    // nothing
    void Button_Admin_Kick() {}
    void Button_Admin_Kill() {}
};

} // namespace TQ
