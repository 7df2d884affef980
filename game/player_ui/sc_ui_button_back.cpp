/*
 * Passes the press on to the window manager and keeps no state.
 */
#include "player_ui/sc_ui_button_back.hpp"

#include "player_ui/windows.hpp"

namespace TQ {

void SC_UI_Button_Back::Back()
{
    Windows::Back();
}

} // namespace TQ
