#pragma once
// SC_Window_Players: the online scoreboard, a row per room member's record; the list is rebuilt whenever the
// number of records changes while the window is open. Lives with its window template.

#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "player_ui/sc_ui_list.hpp"
#include "player_ui/sc_window.hpp"

namespace TQ {

class SC_Window_Players : public SC_Window
{
    KV_COMPONENT(SC_Window_Players, SC_Window)

public:
    engine::Ref<SC_UI_List> list;
    // the number of records when the list was built; -1 rebuilds it
    int players_count = -1;

    // every record asks its owner for fresh values
    void Activate() override;
    void DeActivate() override;
    void Update() override;
    // a row per record that exists
    void LoadList();

    KV_FIELDS(SC_Window_Players, list)
};

} // namespace TQ
