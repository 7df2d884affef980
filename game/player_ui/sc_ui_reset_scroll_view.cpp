/*
 * Resets the offsets of the object's own rectangle on enabling, and does nothing on an object
 * without one.
 */
#include "player_ui/sc_ui_reset_scroll_view.hpp"

#include "engine/core/object.hpp"
#include "engine/ui/rect_transform.hpp"

void SC_UI_Reset_Scroll_View::OnEnable()
{
    if (auto* rect = GetObject().GetComponent<engine::RectTransform>()) {
        rect->SetOffsetMin(engine::Vector2(0, 0));
        rect->SetOffsetMax(engine::Vector2(0, 0));
    }
}
