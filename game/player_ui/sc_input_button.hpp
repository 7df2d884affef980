#pragma once
// SC_Input_Button: a HUD button that is held, long-pressed or dragged. A tap clicks on release; holding past
// pressing_time fires the long press and the release no longer clicks; with drag_view a drag gives look output for
// the frames of its drag events and never clicks. pressed clears 0.01 s after release or exit. Lives with the HUD.

#include "engine/core/event.hpp"
#include "engine/core/math.hpp"
#include "engine/core/routine.hpp"
#include "engine/data/reflect.hpp"
#include "engine/ui/event_system.hpp"
#include "player_ui/sc_input_element.hpp"

namespace TQ {

class SC_Input_Button : public SC_Input_Element,
                        public engine::IPointerDownHandler,
                        public engine::IPointerUpHandler,
                        public engine::IPointerExitHandler,
                        public engine::IBeginDragHandler,
                        public engine::IDragHandler
{
    KV_COMPONENT(SC_Input_Button, SC_Input_Element)
    KV_METHODS(KV_METHOD(PressedFalse))

public:
    // the only pointer button it reacts to
    engine::PointerEventData::InputButton mouse_button = engine::PointerEventData::InputButton::Left;
    // held now
    bool pressed = false;
    // held past the long-press time
    bool pressing = false;
    // seconds of game time to a long press; 0 disables it
    float pressing_time = 0;
    engine::Event<> event_click;
    engine::Event<> event_pressing;
    // dragging the button gives look output
    bool drag_view = false;
    float drag_multiplier = 0.3f;
    bool can_click = true;
    bool dragging = false;
    engine::Vector2 view_output;
    // the frame in which view_output was written
    int view_output_frame = -1;

    void Activate(bool on) override;
    // view_output when it was written this frame, else zero
    engine::Vector2 GetViewOutput() const;
    // unless dragging, pressed and pressing end
    void PressedFalse();

    void OnPointerDown(engine::PointerEventData& event_data) override;
    void OnPointerUp(engine::PointerEventData& event_data) override;
    void OnPointerExit(engine::PointerEventData& event_data) override;
    void OnBeginDrag(engine::PointerEventData& event_data) override;
    void OnDrag(engine::PointerEventData& event_data) override;
    void OnEnable() override;
    void OnDisable() override;

    KV_FIELDS_DERIVED(SC_Input_Button, SC_Input_Element, mouse_button, pressing_time, event_click, event_pressing,
                      drag_view, drag_multiplier)

private:
    engine::Routine Pressing();
    engine::RoutineHandle pressing_routine_;
};

} // namespace TQ
