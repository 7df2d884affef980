#pragma once
// SC_UI_Edit_Element: snaps chosen edges of one rectangle to the size of another every frame (a panel that makes
// room for a side list). Lives with window templates.

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "engine/ui/rect_transform.hpp"

namespace TQ {

class SC_UI_Edit_Element : public engine::Component
{
    KV_COMPONENT(SC_UI_Edit_Element, engine::Component)

public:
    // the rectangle whose edges move
    engine::Ref<engine::RectTransform> edit;
    // the rectangle whose size they follow (0 while its object is hidden)
    engine::Ref<engine::RectTransform> target;
    bool snap_left = false;
    bool snap_right = false;
    bool snap_top = false;
    bool snap_bottom = false;
    float snap_factor = 1.0f;
    // x for the left edge, y for the right edge
    engine::Vector2 snap_offset_x;
    // x for the top edge, y for the bottom edge
    engine::Vector2 snap_offset_y;

    void Update() override;

    static void SetLeft(engine::RectTransform& rect, float value);
    static void SetRight(engine::RectTransform& rect, float value);
    static void SetTop(engine::RectTransform& rect, float value);
    static void SetBottom(engine::RectTransform& rect, float value);

    KV_FIELDS(SC_UI_Edit_Element, edit, target, snap_left, snap_right, snap_top, snap_bottom, snap_factor,
              snap_offset_x, snap_offset_y)
};

} // namespace TQ
