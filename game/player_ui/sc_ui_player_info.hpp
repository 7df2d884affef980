#pragma once
// SC_UI_Player_Info: one row of the online scoreboard; it shows its room member's record and refreshes it every
// frame. Lives with the players window's row template.

#include <string>

#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "engine/ui/text.hpp"
#include "multiplayer/sc_player_info.hpp"
#include "player_ui/sc_ui_element.hpp"

namespace TQ {

class SC_UI_Player_Info : public SC_UI_Element
{
    KV_COMPONENT(SC_UI_Player_Info, SC_UI_Element)
    KV_METHODS(KV_METHOD(Admin_Kick), KV_METHOD(Admin_Kill))

public:
    engine::Ref<engine::Text> text_name;
    engine::Ref<engine::Text> text_ping;
    engine::Ref<engine::Text> text_money;
    engine::Ref<engine::Text> text_kills;
    engine::Ref<engine::Text> text_deaths;
    engine::Ref<SC_Player_Info> info;

    void Load(SC_Player_Info* record);
    void Update() override;
    // the row's kick and kill buttons, passed to the record
    void Admin_Kick();
    void Admin_Kill();

    // "Ping - " and the ping in green below 100, yellow below 200, else red
    static std::string PingText(int ping);
    // a room member's name as plain text: markup tags cannot take effect, and at most 20 characters
    static std::string PlainName(const std::string& name);

    KV_FIELDS_DERIVED(SC_UI_Player_Info, SC_UI_Element, text_name, text_ping, text_money, text_kills, text_deaths)
};

} // namespace TQ
