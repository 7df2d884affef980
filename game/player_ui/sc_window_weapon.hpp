#pragma once
// SC_Window_Weapon: the radial choice of the player's weapon; the choice applies when the window closes. Lives with
// its window template.

#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "player_ui/sc_ui_round_menu.hpp"
#include "player_ui/sc_window.hpp"

namespace TQ {

class SC_Window_Weapon : public SC_Window
{
    KV_COMPONENT(SC_Window_Weapon, SC_Window)
    KV_METHODS(KV_METHOD(Select))

public:
    engine::Ref<SC_UI_Round_Menu> round_menu;

    // one slot per weapon of the player's man, his current weapon chosen
    void Activate() override;
    // the chosen slot's weapon, when it is not the current one
    void DeActivate() override;
    // the menu's choice: the chosen weapon's attributes
    void Select();

    KV_FIELDS(SC_Window_Weapon, round_menu)
};

} // namespace TQ
