#pragma once
// Scroll views. ScrollRect moves its content inside a viewport by dragging and the mouse wheel, with inertia
// after a release and an elastic (or clamped) return at the edges; its normalised position (0 at the left /
// bottom, 1 at the right / top) is what scrollbars show and set. Scrollbar is a handle sliding in its track.

#include "engine/ui/selectable.hpp"

namespace engine {

class Scrollbar : public Selectable,
                  public IBeginDragHandler,
                  public IDragHandler,
                  public IInitializePotentialDragHandler
{
    KV_COMPONENT(Scrollbar, Selectable)

public:
    enum class Direction
    {
        LeftToRight,
        RightToLeft,
        BottomToTop,
        TopToBottom,
    };

    Ref<RectTransform> handle_rect;
    Direction direction = Direction::LeftToRight;
    // 0 or 1: free; more: the value snaps to that many steps
    int number_of_steps = 0;
    Event<float> on_value_changed;

    float Value() const;
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // the handle's share of the track, 0..1
    float Size() const { return size; }
    void SetSize(float value);

    KV_FIELDS_DERIVED(Scrollbar, Selectable, handle_rect, direction, number_of_steps, value, size, on_value_changed)

    void OnPointerDown(PointerEventData& event_data) override;
    void OnBeginDrag(PointerEventData& event_data) override;
    void OnDrag(PointerEventData& event_data) override;
    void OnInitializePotentialDrag(PointerEventData& event_data) override;
    void Awake() override;

private:
    void Set(float value, bool send_callback);
    void UpdateVisuals();
    void UpdateDrag(const Vector2& screen_point);
    int Axis() const;
    bool Reversed() const;

    float value = 0;
    float size = 0.2f;
    Vector2 offset_;
    bool dragging_handle_ = false;
};

class ScrollRect : public UIBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler
{
    KV_COMPONENT(ScrollRect, UIBehaviour)

public:
    enum class MovementType
    {
        Unrestricted,
        Elastic,
        Clamped,
    };
    enum class ScrollbarVisibility
    {
        Permanent,
        AutoHide,
        AutoHideAndExpandViewport,
    };

    Ref<RectTransform> content;
    // the visible window; the scroll rect's own rectangle when not set
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movement_type = MovementType::Elastic;
    // seconds the content takes to spring back from past an edge
    float elasticity = 0.1f;
    bool inertia = true;
    // the share of its speed the content keeps after one second of coasting
    float deceleration_rate = 0.135f;
    // content units moved per wheel notch
    float scroll_sensitivity = 1;
    Ref<Scrollbar> horizontal_scrollbar;
    Ref<Scrollbar> vertical_scrollbar;
    ScrollbarVisibility horizontal_scrollbar_visibility = ScrollbarVisibility::Permanent;
    ScrollbarVisibility vertical_scrollbar_visibility = ScrollbarVisibility::Permanent;
    Event<Vector2> on_value_changed;

    KV_FIELDS(ScrollRect, content, viewport, horizontal, vertical, movement_type, elasticity, inertia,
              deceleration_rate, scroll_sensitivity, horizontal_scrollbar, vertical_scrollbar,
              horizontal_scrollbar_visibility, vertical_scrollbar_visibility, on_value_changed)

    Vector2 NormalizedPosition() const;
    void SetNormalizedPosition(const Vector2& position);
    float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
    float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }
    Vector2 Velocity() const { return velocity_; }
    void SetVelocity(const Vector2& v) { velocity_ = v; }
    void StopMovement() { velocity_ = Vector2::zero; }
    RectTransform& ViewRect() const;

    void OnInitializePotentialDrag(PointerEventData& event_data) override;
    void OnBeginDrag(PointerEventData& event_data) override;
    void OnDrag(PointerEventData& event_data) override;
    void OnEndDrag(PointerEventData& event_data) override;
    void OnScroll(PointerEventData& event_data) override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    struct Bounds2
    {
        Vector2 min;
        Vector2 max;
        Vector2 Size() const { return max - min; }
        Vector2 Center() const { return (min + max) * 0.5f; }
    };

    void SetNormalizedPosition(float value, int axis);
    void UpdateBounds();
    Bounds2 ContentBoundsInView() const;
    Vector2 CalculateOffset(const Vector2& delta) const;
    void SetContentAnchoredPosition(Vector2 position);
    void UpdateScrollbars(const Vector2& offset);
    void UpdateScrollbarVisibility();
    void HookScrollbars();
    void UnhookScrollbars();

    Vector2 velocity_;
    bool dragging_ = false;
    bool scrolling_ = false;
    Vector2 pointer_start_local_;
    Vector2 content_start_position_;
    Vector2 prev_position_;
    Bounds2 view_bounds_;
    Bounds2 content_bounds_;
    Bounds2 prev_view_bounds_;
    Bounds2 prev_content_bounds_;
    bool has_prev_ = false;
    int horizontal_listener_ = 0;
    int vertical_listener_ = 0;
    Ref<Scrollbar> hooked_horizontal_;
    Ref<Scrollbar> hooked_vertical_;
};

} // namespace engine
