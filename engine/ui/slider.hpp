#pragma once
// Slider: a value in [min_value, max_value] (whole numbers when asked) shown by a fill rectangle and a handle,
// set by pressing and dragging along its direction; on_value_changed reports every change made by the pointer
// or by SetValue, not by SetValueWithoutNotify.

#include "engine/ui/selectable.hpp"

namespace engine {

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler
{
    KV_COMPONENT(Slider, Selectable)

public:
    enum class Direction
    {
        LeftToRight,
        RightToLeft,
        BottomToTop,
        TopToBottom,
    };

    // stretched from the start up to the value
    Ref<RectTransform> fill_rect;
    // placed at the value
    Ref<RectTransform> handle_rect;
    Direction direction = Direction::LeftToRight;
    float min_value = 0;
    float max_value = 1;
    bool whole_numbers = false;
    Event<float> on_value_changed;

    float Value() const;
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // the value as a fraction of the range
    float NormalizedValue() const;
    void SetNormalizedValue(float value);

    KV_FIELDS_DERIVED(Slider, Selectable, fill_rect, handle_rect, direction, min_value, max_value, whole_numbers, value,
                      on_value_changed)

    void OnPointerDown(PointerEventData& event_data) override;
    void OnDrag(PointerEventData& event_data) override;
    void OnInitializePotentialDrag(PointerEventData& event_data) override;
    void Awake() override;

private:
    void Set(float value, bool send_callback);
    float ClampValue(float value) const;
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& event_data);
    int Axis() const;
    bool Reversed() const;
    RectTransform* ClickRect() const;

    float value = 0;
    // where in the handle the pointer took it, so that the handle does not jump
    Vector2 offset_;
};

} // namespace engine
