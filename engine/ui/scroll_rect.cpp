/*
 * Implements a scrollbar and a scrolling view that drive each other. The Scrollbar keeps a value
 * from 0 to 1, shows it through its handle's anchors and turns drags and track presses back into a
 * value. The ScrollRect moves its content by the anchored position: input handlers move it
 * directly, and LateUpdate adds glide and spring-back, then reports changes. A bar's change event
 * moves the content, while the content's position returns to the bar without an event, which keeps
 * the two from calling each other in a circle. Most steps work on view_bounds_ and
 * content_bounds_, so UpdateBounds has to run before they are read.
 */
#include "engine/ui/scroll_rect.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/object.hpp"
#include "engine/core/time.hpp"

namespace engine {

// ------------------------------------------------------------------------------------------------------------
// Scrollbar

int Scrollbar::Axis() const
{
    // The result is used as an index into Vector2: 0 for x, 1 for y.
    return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
}

bool Scrollbar::Reversed() const
{
    // Coordinates grow rightward and upward, so these are the directions in which the value grows
    // against the coordinate.
    return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
}

float Scrollbar::Value() const
{
    float v = value;
    if (number_of_steps > 1) {
        // Snaps to evenly spaced steps. With 5 steps, 0.6 becomes round(2.4) / 4 = 0.5. A count of
        // 0 or 1 means no steps, which also keeps the divisor from being zero.
        v = std::round(v * static_cast<float>(number_of_steps - 1)) / static_cast<float>(number_of_steps - 1);
    }
    return v;
}

void Scrollbar::SetValue(float v)
{
    Set(v, true);
}

void Scrollbar::SetValueWithoutNotify(float v)
{
    Set(v, false);
}

// Changes only the handle's length; the value stays and no event is raised.
void Scrollbar::SetSize(float v)
{
    const float next = std::clamp(v, 0.0f, 1.0f);
    if (next != size) {
        size = next;
        UpdateVisuals();
    }
}

void Scrollbar::Set(float v, bool send_callback)
{
    // Old and new are compared after snapping to steps, so listeners hear only of changes they can
    // see through Value(). The stored value itself stays unsnapped.
    const float before = Value();
    value = std::clamp(v, 0.0f, 1.0f);
    if (Value() == before) {
        UpdateVisuals();
        return;
    }
    UpdateVisuals();
    if (send_callback) {
        on_value_changed.Invoke(Value());
    }
}

void Scrollbar::Awake()
{
    UpdateVisuals();
}

void Scrollbar::UpdateVisuals()
{
    RectTransform* handle = handle_rect.Get();
    if (handle == nullptr) {
        return;
    }
    const int axis = Axis();
    // The handle covers size of the track, so it can travel over 1 - size. With size 0.25 and
    // value 0.2 the movement is 0.15 and the anchors are 0.15 to 0.4; reversed, they are 0.6 to
    // 0.85.
    const float movement = std::clamp(Value(), 0.0f, 1.0f) * (1 - size);
    Vector2 min = handle->AnchorMin();
    Vector2 max = handle->AnchorMax();
    if (Reversed()) {
        min[axis] = 1 - movement - size;
        max[axis] = 1 - movement;
    } else {
        min[axis] = movement;
        max[axis] = movement + size;
    }
    handle->SetAnchors(min, max);
}

void Scrollbar::UpdateDrag(const Vector2& screen_point)
{
    RectTransform* handle = handle_rect.Get();
    RectTransform* container = handle != nullptr ? handle->ParentRect() : nullptr;
    if (container == nullptr) {
        return;
    }
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*container, screen_point, local)) {
        return;
    }
    const int axis = Axis();
    const Rect container_rect = container->GetRect();
    // Where the handle's centre should be, measured from the container's lower-left corner. Taking
    // off offset_ keeps the grabbed spot of the handle under the pointer.
    const Vector2 centre_from_corner = local - offset_ - container_rect.Position();
    // Size minus size delta is the part of the handle spanned by its anchors; half of it leads
    // from the centre to the span's lower corner, which is what the value describes.
    const Vector2 corner = centre_from_corner - (handle->GetRect().Size() - handle->SizeDelta()) * 0.5f;
    // In a container 200 wide with size 0.25 the travel is 150; a centre at 100 puts the corner at
    // 75, and 75 / 150 gives 0.5. A handle that fills the track has no travel, so the method stops
    // before dividing by zero. Values outside 0 to 1 are clamped by Set.
    const float remaining = container_rect.Size()[axis] * (1 - size);
    if (remaining <= 0) {
        return;
    }
    const float along = corner[axis] / remaining;
    SetValue(Reversed() ? 1 - along : along);
}

void Scrollbar::OnInitializePotentialDrag(PointerEventData& event_data)
{
    // The handle should follow at once, without the pointer first having to cover the drag
    // threshold.
    event_data.use_drag_threshold = false;
}

void Scrollbar::OnBeginDrag(PointerEventData& event_data)
{
    if (!IsActive() || !IsInteractable() || event_data.button != PointerEventData::InputButton::Left) {
        return;
    }
    // The offset stays zero if the press missed the handle, so the handle's centre then goes to
    // the pointer.
    offset_ = Vector2::zero;
    dragging_handle_ = true;
    if (RectTransform* handle = handle_rect.Get();
        handle != nullptr && RectTransformUtility::RectangleContainsScreenPoint(*handle, event_data.press_position)) {
        Vector2 local;
        if (RectTransformUtility::ScreenPointToLocalPointInRectangle(*handle, event_data.press_position, local)) {
            offset_ = local - handle->GetRect().Center();
        }
    }
}

void Scrollbar::OnDrag(PointerEventData& event_data)
{
    if (!IsActive() || !IsInteractable() || event_data.button != PointerEventData::InputButton::Left) {
        return;
    }
    UpdateDrag(event_data.position);
}

void Scrollbar::OnPointerDown(PointerEventData& event_data)
{
    Selectable::OnPointerDown(event_data);
    dragging_handle_ = false;
    RectTransform* handle = handle_rect.Get();
    // A press on the handle itself changes nothing here; it may be the start of a drag.
    if (!IsActive() || !IsInteractable() || handle == nullptr ||
        event_data.button != PointerEventData::InputButton::Left ||
        RectTransformUtility::RectangleContainsScreenPoint(*handle, event_data.position)) {
        return;
    }
    // a press on the track pages one handle length toward the press
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*handle, event_data.position, local)) {
        return;
    }
    const int axis = Axis();
    const float coordinate = local[axis] - handle->GetRect().Center()[axis];
    // On a reversed bar the value grows toward smaller coordinates, so the sign flips. With value
    // 0.5 and size 0.25, a press beyond the handle gives 0.75, one before it 0.25; Set clamps at
    // the ends.
    const bool toward_end = Reversed() ? coordinate < 0 : coordinate > 0;
    SetValue(Value() + (toward_end ? size : -size));
}

// ------------------------------------------------------------------------------------------------------------
// ScrollRect

namespace {

// How far the content follows a drag past the edge: less the further it goes.
float RubberDelta(float over_stretching, float view_size)
{
    if (view_size <= 0) {
        return 0;
    }
    // Grows ever more slowly and stays below view_size. For a view of 100 and an overshoot of 100:
    // 1 - 1 / 1.55 is about 0.355, so the content follows by about 35.5. The sign of the overshoot
    // is kept.
    return (1 - (1 / ((std::abs(over_stretching) * 0.55f / view_size) + 1))) * view_size *
           (over_stretching < 0 ? -1.0f : 1.0f);
}

} // namespace

// Without a viewport the component's own rectangle serves as the view.
RectTransform& ScrollRect::ViewRect() const
{
    if (RectTransform* v = viewport.Get()) {
        return *v;
    }
    return GetRectTransform();
}

ScrollRect::Bounds2 ScrollRect::ContentBoundsInView() const
{
    Bounds2 b;
    RectTransform* c = content.Get();
    if (c == nullptr) {
        return b;
    }
    Vector3 corners[4];
    // The corners go through world space into the view's local space, so a scaled or rotated
    // content is measured as it appears in the view.
    c->GetWorldCorners(corners);
    RectTransform& view = ViewRect();
    // The view may have no sync behind it yet this frame, and its Transform is about to be used
    // for the conversion.
    view.ForceUpdateRectTransforms();
    const Transform& vt = view.GetObject().transform;
    b.min = Vector2(vt.InverseTransformPoint(corners[0]));
    b.max = b.min;
    for (const Vector3& corner : corners) {
        const Vector2 p(vt.InverseTransformPoint(corner));
        b.min = Vector2::Min(b.min, p);
        b.max = Vector2::Max(b.max, p);
    }
    return b;
}

// Refreshes the two bounds that the other methods read. Call it again after the content moves or
// changes size; SetContentAnchoredPosition and SetNormalizedPosition do so themselves when they
// move it.
void ScrollRect::UpdateBounds()
{
    const Rect view = ViewRect().GetRect();
    view_bounds_.min = view.Min();
    view_bounds_.max = view.Max();
    content_bounds_ = ContentBoundsInView();
    RectTransform* c = content.Get();
    if (c == nullptr) {
        return;
    }
    // content smaller than the view counts as the view's size, placed by the content's pivot
    Vector2 size = content_bounds_.Size();
    Vector2 centre = content_bounds_.Center();
    const Vector2 excess = view_bounds_.Size() - size;
    const Vector2 pivot = c->Pivot();
    for (int axis = 0; axis < 2; ++axis) {
        if (excess[axis] > 0) {
            // Grows the bounds away from the pivot. For a view of -50 to 50 and a content of -10
            // to 50 with pivot 1, the excess is 40 and the centre goes from 20 to 0: the bounds
            // become -50 to 50 and the top edge stays. Without this a short content would count as
            // pulled away from an edge.
            centre[axis] -= excess[axis] * (pivot[axis] - 0.5f);
            size[axis] = view_bounds_.Size()[axis];
        }
    }
    content_bounds_.min = centre - size * 0.5f;
    content_bounds_.max = centre + size * 0.5f;
}

// Returns the correction that would bring the content back to the edge after a move by delta, or
// zero on an axis that is locked or still covers the view. View 0 to 100, content 0 to 300, delta
// 20: the content's left edge lands at 20 and the offset is -20. Since UpdateBounds widens small
// content to the view, at most one edge per axis can fall short.
Vector2 ScrollRect::CalculateOffset(const Vector2& delta) const
{
    Vector2 offset;
    if (movement_type == MovementType::Unrestricted) {
        return offset;
    }
    Vector2 min = content_bounds_.min;
    Vector2 max = content_bounds_.max;
    if (horizontal) {
        min.x += delta.x;
        max.x += delta.x;
        const float max_offset = view_bounds_.max.x - max.x;
        const float min_offset = view_bounds_.min.x - min.x;
        // The small tolerance keeps rounding errors from counting as a pull past the edge, which
        // would start the spring again and again.
        if (min_offset < -0.001f) {
            offset.x = min_offset;
        } else if (max_offset > 0.001f) {
            offset.x = max_offset;
        }
    }
    if (vertical) {
        min.y += delta.y;
        max.y += delta.y;
        const float max_offset = view_bounds_.max.y - max.y;
        const float min_offset = view_bounds_.min.y - min.y;
        if (max_offset > 0.001f) {
            offset.y = max_offset;
        } else if (min_offset < -0.001f) {
            offset.y = min_offset;
        }
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position)
{
    RectTransform* c = content.Get();
    if (c == nullptr) {
        return;
    }
    const Vector2 current = c->AnchoredPosition();
    // A locked axis keeps its present position whatever the caller computed, so callers needn't
    // check the flags.
    if (!horizontal) {
        position.x = current.x;
    }
    if (!vertical) {
        position.y = current.y;
    }
    if (position != current) {
        c->SetAnchoredPosition(position);
        UpdateBounds();
    }
}

Vector2 ScrollRect::NormalizedPosition() const
{
    const_cast<ScrollRect*>(this)->UpdateBounds();
    Vector2 out;
    for (int axis = 0; axis < 2; ++axis) {
        const float content_size = content_bounds_.Size()[axis];
        const float view_size = view_bounds_.Size()[axis];
        if (content_size <= view_size || Mathf::Approximately(content_size, view_size)) {
            // Nothing is hidden, so the ratio below would divide by zero or turn negative; the
            // answer is one end or the other.
            out[axis] = view_bounds_.min[axis] > content_bounds_.min[axis] ? 1.0f : 0.0f;
        } else {
            // The part hidden before the view's lower edge over all that is hidden. View 0 to 100
            // and content -50 to 250 give 50 / 200 = 0.25.
            out[axis] = (view_bounds_.min[axis] - content_bounds_.min[axis]) / (content_size - view_size);
        }
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(const Vector2& position)
{
    SetNormalizedPosition(position.x, 0);
    SetNormalizedPosition(position.y, 1);
}

void ScrollRect::SetNormalizedPosition(float value, int axis)
{
    RectTransform* c = content.Get();
    if (c == nullptr) {
        return;
    }
    UpdateBounds();
    const float hidden = content_bounds_.Size()[axis] - view_bounds_.Size()[axis];
    // The inverse of NormalizedPosition: 0.25 of 200 hidden units puts the content's lower edge 50
    // below the view's. The value is not clamped, and the horizontal and vertical locks are not
    // consulted.
    const float content_min = view_bounds_.min[axis] - value * hidden;
    Vector2 anchored = c->AnchoredPosition();
    const float next = anchored[axis] + content_min - content_bounds_.min[axis];
    // Tiny differences are ignored, so setting the position it already has doesn't stop a glide by
    // clearing the velocity.
    if (std::abs(anchored[axis] - next) > 0.01f) {
        anchored[axis] = next;
        c->SetAnchoredPosition(anchored);
        velocity_[axis] = 0;
        UpdateBounds();
    }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& event_data)
{
    if (event_data.button == PointerEventData::InputButton::Left) {
        // A press catches content that is still gliding, even if no drag follows.
        velocity_ = Vector2::zero;
    }
}

void ScrollRect::OnBeginDrag(PointerEventData& event_data)
{
    if (event_data.button != PointerEventData::InputButton::Left || !IsActive() || content.Get() == nullptr) {
        return;
    }
    UpdateBounds();
    pointer_start_local_ = Vector2::zero;
    RectTransformUtility::ScreenPointToLocalPointInRectangle(ViewRect(), event_data.position, pointer_start_local_);
    // The start positions of pointer and content are both kept, so OnDrag can work from the total
    // distance instead of adding up small steps and their rounding errors.
    content_start_position_ = content->AnchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& event_data)
{
    if (!dragging_ || event_data.button != PointerEventData::InputButton::Left || !IsActive() ||
        content.Get() == nullptr) {
        return;
    }
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(ViewRect(), event_data.position, local)) {
        return;
    }
    // The content or view may have been resized since the drag began, and the edge test below
    // depends on the current bounds.
    UpdateBounds();
    const Vector2 pointer_delta = local - pointer_start_local_;
    Vector2 position = content_start_position_ + pointer_delta;
    // past an edge the content follows the finger less and less
    const Vector2 offset = CalculateOffset(position - content->AnchoredPosition());
    // First puts the content right at the edge. Clamped movement leaves it there; elastic movement
    // gives part of the overshoot back. With a view of 100 and a pull 100 too far, the offset is
    // -100 and RubberDelta about -35.5, so the content ends about 35.5 past the edge. Unrestricted
    // movement has a zero offset.
    position += offset;
    if (movement_type == MovementType::Elastic) {
        if (offset.x != 0) {
            position.x -= RubberDelta(offset.x, view_bounds_.Size().x);
        }
        if (offset.y != 0) {
            position.y -= RubberDelta(offset.y, view_bounds_.Size().y);
        }
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& event_data)
{
    if (event_data.button == PointerEventData::InputButton::Left) {
        dragging_ = false;
    }
}

void ScrollRect::OnScroll(PointerEventData& event_data)
{
    if (!IsActive() || content.Get() == nullptr) {
        return;
    }
    UpdateBounds();
    Vector2 delta = event_data.scroll_delta;
    // the wheel's "down" moves the content up
    delta.y *= -1;
    if (vertical && !horizontal) {
        // With one scroll direction the stronger wheel axis drives it, so a sideways wheel also
        // scrolls a vertical list: (3, 1) becomes (0, 3).
        if (std::abs(delta.x) > std::abs(delta.y)) {
            delta.y = delta.x;
        }
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::abs(delta.y) > std::abs(delta.x)) {
            delta.x = delta.y;
        }
        delta.y = 0;
    }
    // A drag sets the position from its own starting point, so a wheel step in between would be
    // lost on the next move.
    if (dragging_) {
        return;
    }
    Vector2 position = content->AnchoredPosition();
    position += delta * scroll_sensitivity;
    // Only clamped movement is corrected at once; elastic content may overshoot here and is drawn
    // back by LateUpdate.
    if (movement_type == MovementType::Clamped) {
        position += CalculateOffset(position - content->AnchoredPosition());
    }
    SetContentAnchoredPosition(position);
    UpdateBounds();
    // Tells the next LateUpdate to spring back more softly.
    scrolling_ = true;
}

void ScrollRect::HookScrollbars()
{
    // Removing the old listeners first makes repeated calls harmless; otherwise one change of a
    // bar would move the content twice.
    UnhookScrollbars();
    if (Scrollbar* h = horizontal_scrollbar.Get()) {
        // The listener captures this, so it must be removed when the component is disabled;
        // OnDisable does that.
        horizontal_listener_ = h->on_value_changed.AddListener([this](float v) { SetNormalizedPosition(v, 0); });
        hooked_horizontal_ = h;
    }
    if (Scrollbar* v = vertical_scrollbar.Get()) {
        vertical_listener_ = v->on_value_changed.AddListener([this](float value) { SetNormalizedPosition(value, 1); });
        hooked_vertical_ = v;
    }
}

void ScrollRect::UnhookScrollbars()
{
    // Works on the bars that were actually hooked, not on the current fields, which may by now
    // name other bars that these listener handles don't belong to.
    if (Scrollbar* h = hooked_horizontal_.Get()) {
        h->on_value_changed.RemoveListener(horizontal_listener_);
    }
    if (Scrollbar* v = hooked_vertical_.Get()) {
        v->on_value_changed.RemoveListener(vertical_listener_);
    }
    hooked_horizontal_ = nullptr;
    hooked_vertical_ = nullptr;
}

void ScrollRect::OnEnable()
{
    HookScrollbars();
}

void ScrollRect::OnDisable()
{
    UnhookScrollbars();
    // The state of a gesture is dropped, so the content neither glides nor stays held when the
    // component is enabled again.
    dragging_ = false;
    scrolling_ = false;
    velocity_ = Vector2::zero;
}

void ScrollRect::UpdateScrollbars(const Vector2& offset)
{
    // Also refreshes the bounds used below.
    const Vector2 normalized = NormalizedPosition();
    if (Scrollbar* h = horizontal_scrollbar.Get()) {
        // The handle shows the visible share of the content and shrinks while it is pulled past an
        // edge: a view of 100 over a content of 400 gives 0.25, and with 20 units of overshoot 80
        // / 400 = 0.2.
        const float content_size = content_bounds_.Size().x;
        h->SetSize(content_size > 0
                       ? std::clamp((view_bounds_.Size().x - std::abs(offset.x)) / content_size, 0.0f, 1.0f)
                       : 1.0f);
        // With a notification, the hooked listener would call SetNormalizedPosition with the
        // clamped value, which would pull overshooting content to the edge and clear its velocity.
        h->SetValueWithoutNotify(normalized.x);
    }
    if (Scrollbar* v = vertical_scrollbar.Get()) {
        const float content_size = content_bounds_.Size().y;
        v->SetSize(content_size > 0
                       ? std::clamp((view_bounds_.Size().y - std::abs(offset.y)) / content_size, 0.0f, 1.0f)
                       : 1.0f);
        v->SetValueWithoutNotify(normalized.y);
    }
}

// Switches the bars' objects on when the content exceeds the view and off when it fits; permanent
// bars are left alone. The margin of 0.01 keeps rounding from toggling a bar whose content just
// fits.
void ScrollRect::UpdateScrollbarVisibility()
{
    auto apply = [](Scrollbar* bar, ScrollbarVisibility visibility, bool needed) {
        if (bar == nullptr || visibility == ScrollbarVisibility::Permanent) {
            return;
        }
        if (bar->GetObject().ActiveSelf() != needed) {
            bar->GetObject().SetActive(needed);
        }
    };
    apply(horizontal_scrollbar.Get(), horizontal_scrollbar_visibility,
          content_bounds_.Size().x > view_bounds_.Size().x + 0.01f);
    apply(vertical_scrollbar.Get(), vertical_scrollbar_visibility,
          content_bounds_.Size().y > view_bounds_.Size().y + 0.01f);
}

void ScrollRect::LateUpdate()
{
    RectTransform* c = content.Get();
    if (c == nullptr) {
        return;
    }
    // The bar fields can be reassigned at any time, so the listeners are moved over here when they
    // differ from the hooked ones.
    if (hooked_horizontal_.Get() != horizontal_scrollbar.Get() || hooked_vertical_.Get() != vertical_scrollbar.Get()) {
        HookScrollbars();
    }
    UpdateBounds();
    // Unscaled time keeps the glide and the spring-back running while game time is slowed or
    // stopped.
    const float dt = Time::unscaled_delta_time;
    const Vector2 offset = CalculateOffset(Vector2::zero);
    if (!dragging_ && (offset != Vector2::zero || velocity_ != Vector2::zero) && dt > 0) {
        Vector2 position = c->AnchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            // An axis past its edge springs back and ignores inertia; the other axis may glide in
            // the same frame. The target is the present position plus the offset, so an offset of
            // -20 aims 20 units lower. SmoothDamp takes the current velocity and updates it, so a
            // fast fling runs on a little before it turns.
            if (movement_type == MovementType::Elastic && offset[axis] != 0) {
                float speed = velocity_[axis];
                const float smooth = scrolling_ ? elasticity * 3.0f : elasticity;
                position[axis] =
                    Mathf::SmoothDamp(c->AnchoredPosition()[axis], c->AnchoredPosition()[axis] + offset[axis], speed,
                                      smooth, Mathf::Infinity, dt);
                // Cuts off the slow tail of the movement, so that the velocity reaches exact zero
                // and the content can come to rest.
                if (std::abs(speed) < 1) {
                    speed = 0;
                }
                velocity_[axis] = speed;
            } else if (inertia) {
                // Raising the rate to the power of dt makes the slowdown independent of the frame
                // rate: at a rate of 0.1, one second leaves a tenth of the speed, whether taken in
                // one frame or as two halves multiplied.
                velocity_[axis] *= std::pow(deceleration_rate, dt);
                if (std::abs(velocity_[axis]) < 1) {
                    velocity_[axis] = 0;
                }
                position[axis] += velocity_[axis] * dt;
            } else {
                velocity_[axis] = 0;
            }
        }
        if (movement_type == MovementType::Clamped) {
            // Stops a glide at the edge within the same frame, before the position is written.
            position += CalculateOffset(position - c->AnchoredPosition());
        }
        SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia && dt > 0) {
        // prev_position_ still holds the position from the last reported change, so this is the
        // speed of the drag in this frame. Blending evens out jerky input: at dt = 0.02 a fifth of
        // the new speed is taken in. Holding still before letting go brings the speed down, and
        // with it the glide.
        const Vector2 new_velocity = (c->AnchoredPosition() - prev_position_) / dt;
        velocity_ = Vector2::Lerp(velocity_, new_velocity, dt * 10);
    }
    auto same = [](const Bounds2& a, const Bounds2& b) { return a.min == b.min && a.max == b.max; };
    // Resizing the content or the view counts as a change as well as scrolling, since either one
    // alters the handle's size or the normalized position. The first pass always reports, to bring
    // the bars into line.
    if (!has_prev_ || !same(view_bounds_, prev_view_bounds_) || !same(content_bounds_, prev_content_bounds_) ||
        c->AnchoredPosition() != prev_position_) {
        UpdateScrollbars(offset);
        on_value_changed.Invoke(NormalizedPosition());
        prev_position_ = c->AnchoredPosition();
        prev_view_bounds_ = view_bounds_;
        prev_content_bounds_ = content_bounds_;
        has_prev_ = true;
    }
    UpdateScrollbarVisibility();
    // A wheel step softens the spring for one LateUpdate only, so the flag is cleared after use.
    scrolling_ = false;
}

} // namespace engine
