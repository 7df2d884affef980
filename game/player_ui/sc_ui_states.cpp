/*
 * Switches objects on and off by state number; objects that the state names in neither list stay
 * as they are.
 */
#include "player_ui/sc_ui_states.hpp"

#include "engine/core/object.hpp"

namespace TQ {

void SC_UI_States::SetState(int index)
{
    if (index < 0 || index >= static_cast<int>(states.size())) {
        return;
    }
    const ClassState& state = states[static_cast<std::size_t>(index)];
    // Hiding comes first, so an object named in both lists ends up shown.
    for (const auto& element : state.deactivate_elements) {
        if (engine::RectTransform* rect = element.Get()) {
            rect->GetObject().SetActive(false);
        }
    }
    for (const auto& element : state.activate_elements) {
        if (engine::RectTransform* rect = element.Get()) {
            rect->GetObject().SetActive(true);
        }
    }
}

} // namespace TQ
