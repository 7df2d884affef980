#pragma once
// SC_Window_Use: the radial choice of an option of the player's current use target; the chosen option runs just
// after the window has closed, as the use button would run it. Lives with its window template.

#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "player_ui/sc_ui_round_menu.hpp"
#include "player_ui/sc_window.hpp"

namespace TQ {

class ClassUse;
class SC_Use_Object;

class SC_Window_Use : public SC_Window
{
    KV_COMPONENT(SC_Window_Use, SC_Window)
    KV_METHODS(KV_METHOD(Select), KV_METHOD(InvokeDeActivate))

public:
    engine::Ref<SC_UI_Round_Menu> round_menu;
    // the usable object whose options are shown (null: none); held by reference, so a destroyed object shows and
    // runs nothing
    engine::Ref<SC_Use_Object> use_object;

    // the available options of the current use target at their slots, nothing chosen; a carried pickup's catalogue
    // entry on the info panel
    void Activate() override;
    // runs InvokeDeActivate once the manager has finished closing
    void DeActivate() override;
    // the chosen slot's option, while the shown object is still the player's current use target
    void InvokeDeActivate();
    // the menu's choice: nothing
    void Select() {}

    ClassUse* use() const;

    KV_FIELDS(SC_Window_Use, round_menu)
};

} // namespace TQ
