/*
 * Each frame the followed rectangle's size is scaled, offset and written to the chosen edges of
 * the moved one; edges not chosen stay as they are.
 */
#include "player_ui/sc_ui_edit_element.hpp"

#include "engine/core/object.hpp"

namespace TQ {

void SC_UI_Edit_Element::SetLeft(engine::RectTransform& rect, float value)
{
    rect.SetOffsetMin(engine::Vector2(value, rect.OffsetMin().y));
}

void SC_UI_Edit_Element::SetRight(engine::RectTransform& rect, float value)
{
    // The value is an inset, so it is negated here and for the top: 110 gives an offset of -110,
    // which moves the edge inwards from its anchor.
    rect.SetOffsetMax(engine::Vector2(-value, rect.OffsetMax().y));
}

void SC_UI_Edit_Element::SetTop(engine::RectTransform& rect, float value)
{
    rect.SetOffsetMax(engine::Vector2(rect.OffsetMax().x, -value));
}

void SC_UI_Edit_Element::SetBottom(engine::RectTransform& rect, float value)
{
    rect.SetOffsetMin(engine::Vector2(rect.OffsetMin().x, value));
}

void SC_UI_Edit_Element::Update()
{
    engine::RectTransform* moved = edit.Get();
    const engine::RectTransform* followed = target.Get();
    if (moved == nullptr || followed == nullptr) {
        return;
    }
    const bool shown = followed->GetObject().ActiveInHierarchy();
    const engine::Rect size = followed->GetRect();
    // A width of 200 with factor 0.5 and offset 10 gives 110; while the target is hidden the edge
    // falls back to the offset, 10.
    const float w = shown ? size.width : 0.0f;
    const float h = shown ? size.height : 0.0f;
    if (snap_left) {
        SetLeft(*moved, w * snap_factor + snap_offset_x.x);
    }
    if (snap_right) {
        SetRight(*moved, w * snap_factor + snap_offset_x.y);
    }
    if (snap_top) {
        SetTop(*moved, h * snap_factor + snap_offset_y.x);
    }
    if (snap_bottom) {
        SetBottom(*moved, h * snap_factor + snap_offset_y.y);
    }
}

} // namespace TQ
