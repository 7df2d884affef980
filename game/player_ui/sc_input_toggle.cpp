/*
 * Flips the stored state on each press of the chosen button and tints the image, if there is one.
 */
#include "player_ui/sc_input_toggle.hpp"

#include "engine/ui/image.hpp"

namespace TQ {

void SC_Input_Toggle::OnPointerDown(engine::PointerEventData& event_data)
{
    if (event_data.button != mouse_button) {
        return;
    }
    pressed = !pressed;
    if (auto* image = GetComponent<engine::Image>()) {
        image->color = pressed ? color_pressed : color_normal;
    }
}

} // namespace TQ
