/*
 * Collects pointer drags as a look vector. OnDrag writes the output and lowers reset_output, and
 * Update uses that flag to drop a value no new drag has renewed; releasing the button or disabling
 * the area clears the output at once, together with pressed.
 */
#include "player_ui/sc_input_view_area.hpp"

#include "player_ui/hud_input_scale.hpp"

namespace TQ {

void SC_Input_View_Area::Activate(bool on)
{
    SC_Input_Element::Activate(on);
}

void SC_Input_View_Area::ResetInputs()
{
    pressed = false;
    output = engine::Vector2();
}

void SC_Input_View_Area::ResetOutput()
{
    output = engine::Vector2();
}

engine::Vector2 SC_Input_View_Area::ApplyInversions(engine::Vector2 value) const
{
    if (invertXOutputValue) {
        value.x = Invert(value.x);
    }
    if (invertYOutputValue) {
        value.y = Invert(value.y);
    }
    return value;
}

engine::Vector2 SC_Input_View_Area::ClampValues(engine::Vector2 value)
{
    // (3, 4) becomes (0.6, 0.8); a shorter vector is returned unchanged.
    return value.Magnitude() > 1.0f ? value.Normalized() : value;
}

void SC_Input_View_Area::OnPointerDown(engine::PointerEventData& event_data)
{
    if (event_data.button == mouse_button) {
        pressed = true;
    }
}

void SC_Input_View_Area::OnPointerUp(engine::PointerEventData& event_data)
{
    if (event_data.button == mouse_button) {
        ResetInputs();
    }
}

void SC_Input_View_Area::OnDrag(engine::PointerEventData& event_data)
{
    if (event_data.button != mouse_button) {
        return;
    }
    output = ApplyInversions(Hud::DragDelta(event_data.delta)) * magnitudeMultiplier;
    reset_output = false;
}

void SC_Input_View_Area::Update()
{
    // The first Update after a drag only raises the flag, leaving the value readable; the next one
    // clears it.
    if (reset_output) {
        output = engine::Vector2();
    } else {
        reset_output = true;
    }
}

void SC_Input_View_Area::OnDisable()
{
    ResetInputs();
}

} // namespace TQ
