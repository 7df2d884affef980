/*
 * Hands the warning's text to the shared HUD helper.
 */
#include "player_ui/sc_ui_warning.hpp"

#include "player_ui/hud_shared.hpp"

namespace TQ {

void SC_UI_Warning::SetText(const std::string& text)
{
    Hud::ShowText(text_warning.Get(), text);
}

} // namespace TQ
