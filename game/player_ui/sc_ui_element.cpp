/*
 * Select and Blocked are empty hooks for derived widgets, while Activate and SetState do their
 * work here; IsActivate reads the object's own flag, so a hidden parent does not change its
 * answer.
 */
#include "player_ui/sc_ui_element.hpp"

#include "engine/core/object.hpp"

namespace TQ {

void SC_UI_Element::Select(bool select)
{
    (void)select;
}

void SC_UI_Element::Blocked(bool blocked_now)
{
    (void)blocked_now;
}

void SC_UI_Element::Activate(bool activate)
{
    if (GetObject().ActiveSelf() != activate) {
        GetObject().SetActive(activate);
    }
}

bool SC_UI_Element::IsActivate() const
{
    return GetObject().ActiveSelf();
}

void SC_UI_Element::SetState(int index)
{
    state_event.Invoke(index);
}

} // namespace TQ
