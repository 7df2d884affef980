/*
 * Maps a value in a range to the anchors of a fill and a handle, and maps pointer positions back
 * to a value. Both directions meet in a normalised 0..1 position, mirrored for reversed
 * directions. Pointer input and the setters end in Set, which clamps, stores, redraws and then
 * notifies.
 */
#include "engine/ui/slider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/object.hpp"

namespace engine {

int Slider::Axis() const
{
    return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
}

bool Slider::Reversed() const
{
    return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
}

float Slider::ClampValue(float v) const
{
    // Sorting the bounds first lets min_value exceed max_value; std::clamp requires low not above
    // high.
    float out = std::clamp(v, std::min(min_value, max_value), std::max(min_value, max_value));
    if (whole_numbers) {
        out = std::round(out);
    }
    return out;
}

float Slider::Value() const
{
    return whole_numbers ? std::round(value) : value;
}

void Slider::SetValue(float v)
{
    Set(v, true);
}

void Slider::SetValueWithoutNotify(float v)
{
    Set(v, false);
}

float Slider::NormalizedValue() const
{
    // An empty range has no meaningful position, so it counts as the start.
    if (Mathf::Approximately(min_value, max_value)) {
        return 0;
    }
    return Mathf::InverseLerp(min_value, max_value, Value());
}

void Slider::SetNormalizedValue(float v)
{
    SetValue(Mathf::Lerp(min_value, max_value, v));
}

void Slider::Set(float v, bool send_callback)
{
    const float next = ClampValue(v);
    // Compared after clamping, so dragging on past an end raises no further events.
    if (value == next) {
        return;
    }
    value = next;
    UpdateVisuals();
    if (send_callback) {
        on_value_changed.Invoke(next);
    }
}

void Slider::Awake()
{
    // Bypasses Set, which would return early for a value already in range and leave the visuals
    // undrawn; no callback is sent.
    value = ClampValue(value);
    UpdateVisuals();
}

void Slider::UpdateVisuals()
{
    const int axis = Axis();
    const float n = NormalizedValue();
    if (RectTransform* fill = fill_rect.Get()) {
        Vector2 min = fill->AnchorMin();
        Vector2 max = fill->AnchorMax();
        if (Reversed()) {
            // Only the sliding axis changes. At n = 0.25 a reversed fill spans 0.75 to 1 and the
            // handle sits at 0.75.
            min[axis] = 1 - n;
            max[axis] = 1;
        } else {
            min[axis] = 0;
            max[axis] = n;
        }
        fill->SetAnchors(min, max);
    }
    if (RectTransform* handle = handle_rect.Get()) {
        Vector2 min = handle->AnchorMin();
        Vector2 max = handle->AnchorMax();
        min[axis] = max[axis] = Reversed() ? 1 - n : n;
        handle->SetAnchors(min, max);
    }
}

// The handle's parent is the track, with the fill's parent as second choice. Without either,
// dragging has no effect.
RectTransform* Slider::ClickRect() const
{
    if (RectTransform* handle = handle_rect.Get()) {
        if (RectTransform* container = handle->ParentRect()) {
            return container;
        }
    }
    if (RectTransform* fill = fill_rect.Get()) {
        if (RectTransform* container = fill->ParentRect()) {
            return container;
        }
    }
    return nullptr;
}

void Slider::UpdateDrag(const PointerEventData& event_data)
{
    RectTransform* click = ClickRect();
    if (click == nullptr) {
        return;
    }
    const Rect rect = click->GetRect();
    const int axis = Axis();
    // Guards the division below against a track with no length.
    if (rect.Size()[axis] <= 0) {
        return;
    }
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*click, event_data.position, local)) {
        return;
    }
    // Measures from the rectangle's corner and removes the grip offset. On a track 200 long, a
    // point 50 along gives 0.25, or 0.75 when reversed, which a 0..10 range turns into 7.5.
    local = local - rect.Position() - offset_;
    float n = std::clamp(local[axis] / rect.Size()[axis], 0.0f, 1.0f);
    if (Reversed()) {
        n = 1 - n;
    }
    SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& event_data)
{
    if (!IsActive() || !IsInteractable() || event_data.button != PointerEventData::InputButton::Left) {
        return;
    }
    Selectable::OnPointerDown(event_data);
    // Reset on each accepted press, so a jump to the pointer isn't shifted by the previous grip.
    offset_ = Vector2::zero;
    RectTransform* handle = handle_rect.Get();
    if (handle != nullptr && RectTransformUtility::RectangleContainsScreenPoint(*handle, event_data.position)) {
        Vector2 local;
        if (RectTransformUtility::ScreenPointToLocalPointInRectangle(*handle, event_data.position, local)) {
            // Remembers where the handle was gripped, so it doesn't leap to centre itself on the
            // pointer when the drag begins. The press alone leaves the value unchanged.
            offset_ = local - handle->GetRect().Center();
        }
    } else {
        // a press beside the handle jumps there
        UpdateDrag(event_data);
    }
}

void Slider::OnDrag(PointerEventData& event_data)
{
    // Checked again on each drag event, because the slider may be disabled while the drag is under
    // way.
    if (!IsActive() || !IsInteractable() || event_data.button != PointerEventData::InputButton::Left) {
        return;
    }
    UpdateDrag(event_data);
}

void Slider::OnInitializePotentialDrag(PointerEventData& event_data)
{
    // a slider follows the pointer from the first pixel
    event_data.use_drag_threshold = false;
}

} // namespace engine
