#pragma once
// SC_Input_Joystick: the floating movement joystick. A touch that begins within the catch radius of its centre
// moves the centre under the finger (unless statical) and widens the catch radius to 1.5 times radius_max while held;
// the knob follows the finger up to radius_min. The direction is the knob's deflection with each axis in -1..1, zero
// while its length is at most min_magnitude (the dead zone). Pixel and fraction coordinates here measure y from the
// top of the screen. Lives with the HUD.

#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "engine/ui/rect_transform.hpp"
#include "player_ui/sc_input_element.hpp"

namespace TQ {

class SC_Input_Joystick : public SC_Input_Element
{
    KV_COMPONENT(SC_Input_Joystick, SC_Input_Element)

public:
    // the centre never moves
    bool statical = false;
    // dead zone of the output
    float min_magnitude = 0.6f;
    // the resting centre in screen fractions (x from the left, y from the top)
    engine::Vector2 position{0.15f, 0.75f};
    // the output, each component in -1..1
    engine::Vector2 direction;
    // knob travel, in units of scale
    float radius_min = 0.4f;
    // catch radius, in units of scale
    float radius_max = 1.0f;
    // the knob
    engine::Ref<engine::RectTransform> image;
    // the centre in pixels
    engine::Vector2 position1;
    // the knob in pixels
    engine::Vector2 position2;
    // the touch relative to the centre
    engine::Vector2 touch_position;
    // the last touch inside the catch radius
    engine::Vector2 in_side_touch_position;
    // the knob offset
    engine::Vector2 joystick_position;
    // the floating centre's shift in screen fractions
    engine::Vector2 offset_position;
    // the last touch read
    engine::Vector2 touch_pos;
    // the catch radius in force
    float radius = 1.0f;
    // pixels per unit of radius
    float scale = 0;
    bool pressed = false;

    // right and up positive
    engine::Vector2 GetDirection() const { return {direction.x, -direction.y}; }
    engine::Vector2 GetTouchPos() const { return in_side_touch_position; }

    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

    KV_FIELDS_DERIVED(SC_Input_Joystick, SC_Input_Element, statical, min_magnitude, position, radius_min, radius_max,
                      image)

private:
    void ShowKnob(bool on);
};

} // namespace TQ
