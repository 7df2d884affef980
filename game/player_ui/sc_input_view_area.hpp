#pragma once
// SC_Input_View_Area: the look area, and the fire area that is also one. pressed is true while a pointer is down on
// it; a drag's delta is the output for the frame of its drag event and is gone in the next frame without one.
// Lives with the HUD.

#include "engine/core/math.hpp"
#include "engine/data/reflect.hpp"
#include "engine/ui/event_system.hpp"
#include "player_ui/sc_input_element.hpp"

namespace TQ {

class SC_Input_View_Area : public SC_Input_Element,
                           public engine::IPointerDownHandler,
                           public engine::IPointerUpHandler,
                           public engine::IDragHandler
{
    KV_COMPONENT(SC_Input_View_Area, SC_Input_Element)

public:
    // the only pointer button it reacts to
    engine::PointerEventData::InputButton mouse_button = engine::PointerEventData::InputButton::Left;
    float magnitudeMultiplier = 1;
    bool invertXOutputValue = false;
    bool invertYOutputValue = false;
    // this frame's drag delta
    engine::Vector2 output;
    // a pointer is down on it
    bool pressed = false;
    // the output is cleared in the coming frame unless a drag writes it again
    bool reset_output = false;

    void Activate(bool on) override;
    void ResetInputs();
    void ResetOutput();

    // the inversion flags applied to a vector
    engine::Vector2 ApplyInversions(engine::Vector2 value) const;
    // a vector longer than 1 scaled down to length 1
    static engine::Vector2 ClampValues(engine::Vector2 value);
    static float Invert(float value) { return -value; }

    void OnPointerDown(engine::PointerEventData& event_data) override;
    void OnPointerUp(engine::PointerEventData& event_data) override;
    void OnDrag(engine::PointerEventData& event_data) override;
    void Update() override;
    void OnDisable() override;

    KV_FIELDS_DERIVED(SC_Input_View_Area, SC_Input_Element, mouse_button, magnitudeMultiplier, invertXOutputValue,
                      invertYOutputValue)
};

} // namespace TQ
