/*
 * Keeps a button's selected and blocked states and mirrors them in its mark and icon colour.
 */
#include "player_ui/sc_ui_button.hpp"

#include "player_ui/hud_shared.hpp"

namespace TQ {

void SC_UI_Button::SetText(const std::string& caption)
{
    Hud::ShowText(text.Get(), caption);
}

void SC_UI_Button::SetImage(const std::shared_ptr<engine::Sprite>& sprite)
{
    Hud::ShowImage(image.Get(), sprite);
}

void SC_UI_Button::Pressed()
{
    if (blocked) {
        return;
    }
    Select(true);
    // Raised after the selection has changed, so listeners already see the new state.
    click_event.Invoke();
}

void SC_UI_Button::Select(bool select_now)
{
    // With unselect set, true flips the selection, while false clears it in either mode.
    selected = unselect ? select_now && !selected : select_now;
    Hud::SetEnabled(select.Get(), selected);
}

void SC_UI_Button::Blocked(bool blocked_now)
{
    blocked = blocked_now;
    if (engine::Image* icon = image.Get()) {
        icon->color = blocked ? color_blocked : color_normal;
    }
}

void SC_UI_Button::ActivateImage(bool on)
{
    (void)on;
}

} // namespace TQ
