#pragma once
// SC_Input_Toggle: the HUD's zoom toggle. Each press flips it and colours its image; hiding or showing it turns it
// off (the colour stays until the next press). Lives with the HUD.

#include "engine/core/math.hpp"
#include "engine/data/reflect.hpp"
#include "engine/ui/event_system.hpp"
#include "player_ui/sc_input_element.hpp"

namespace TQ {

class SC_Input_Toggle : public SC_Input_Element, public engine::IPointerDownHandler
{
    KV_COMPONENT(SC_Input_Toggle, SC_Input_Element)

public:
    // the only pointer button it reacts to
    engine::PointerEventData::InputButton mouse_button = engine::PointerEventData::InputButton::Left;
    // the toggle is on
    bool pressed = false;
    engine::Color color_normal = engine::Color::white;
    engine::Color color_pressed = engine::Color::white;

    void OnPointerDown(engine::PointerEventData& event_data) override;
    void OnEnable() override { pressed = false; }
    void OnDisable() override { pressed = false; }

    KV_FIELDS_DERIVED(SC_Input_Toggle, SC_Input_Element, mouse_button, color_normal, color_pressed)
};

} // namespace TQ
