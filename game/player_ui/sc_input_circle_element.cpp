/*
 * Passes this option's index to the HUD, or does nothing without one.
 */
#include "player_ui/sc_input_circle_element.hpp"

#include "player_ui/sc_input.hpp"

namespace TQ {

void SC_Input_Circle_Element::Use()
{
    if (SC_Input* hud = SC_Input::Instance.Get()) {
        hud->Use(index);
    }
}

} // namespace TQ
