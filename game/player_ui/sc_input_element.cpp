/*
 * Switches the element's object and refreshes its layout in two steps, where
 * ForceRebuildLayoutImmediate only schedules the method that does the rebuild.
 */
#include "player_ui/sc_input_element.hpp"

#include "engine/core/object.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/rect_transform.hpp"

namespace TQ {

void SC_Input_Element::Activate(bool on)
{
    if (GetObject().ActiveSelf() != on) {
        GetObject().SetActive(on);
    }
}

void SC_Input_Element::ForceRebuildLayoutImmediate()
{
    // The delayed method is given by name, so this string must match the entry in KV_METHODS.
    Invoke("InvokeForceRebuildLayoutImmediate", 0.0f);
}

void SC_Input_Element::InvokeForceRebuildLayoutImmediate()
{
    if (auto* rect = GetComponent<engine::RectTransform>()) {
        engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
    }
}

} // namespace TQ
