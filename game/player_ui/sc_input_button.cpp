/*
 * Turns pointer events into a held state, a click, a long press or look output. A press starts the
 * long-press timer, and can_click carries the outcome to the release: a finished long press or a
 * begun drag clears it, and the release sets it again for the next press.
 */
#include "player_ui/sc_input_button.hpp"

#include "engine/core/time.hpp"
#include "player_ui/hud_input_scale.hpp"

namespace TQ {

namespace {

// the button keeps its pressed state this long after release or exit, so that a tap is seen by the next frame
constexpr float kReleaseDelay = 0.01f;

} // namespace

void SC_Input_Button::Activate(bool on)
{
    SC_Input_Element::Activate(on);
}

// Comparing frames makes the output expire by itself: a finger resting after a drag sends no more
// events, so the view stops turning.
engine::Vector2 SC_Input_Button::GetViewOutput() const
{
    return view_output_frame == engine::Time::frame_count ? view_output : engine::Vector2();
}

// Runs by name after the release delay. A drag keeps the button held even when the pointer has
// left it.
void SC_Input_Button::PressedFalse()
{
    if (!dragging) {
        pressed = false;
        pressing = false;
    }
}

engine::Routine SC_Input_Button::Pressing()
{
    co_await engine::WaitForSeconds{pressing_time};
    // The routine is past its wait, so its handle is dropped first and neither a release nor a new
    // press tries to stop it.
    pressing_routine_ = {};
    event_pressing.Invoke();
    can_click = false;
    pressing = true;
}

void SC_Input_Button::OnPointerDown(engine::PointerEventData& event_data)
{
    if (event_data.button != mouse_button) {
        return;
    }
    if (pressing_time > 0) {
        if (pressing_routine_) {
            StopCoroutine(pressing_routine_);
        }
        pressing_routine_ = StartCoroutine(Pressing());
    }
    pressed = true;
}

void SC_Input_Button::OnPointerUp(engine::PointerEventData& event_data)
{
    if (event_data.button != mouse_button) {
        return;
    }
    // This has to be cleared before the delayed PressedFalse runs, which would otherwise leave the
    // button pressed.
    dragging = false;
    if (pressing_routine_) {
        StopCoroutine(pressing_routine_);
        pressing_routine_ = {};
    }
    Invoke("PressedFalse", kReleaseDelay);
    // With pressing_time at 0.5, a release after 0.3 seconds clicks, while one after 0.7 does not,
    // because Pressing has already cleared can_click.
    if (can_click) {
        event_click.Invoke();
    }
    can_click = true;
}

void SC_Input_Button::OnPointerExit(engine::PointerEventData& event_data)
{
    if (event_data.button != mouse_button || dragging) {
        return;
    }
    Invoke("PressedFalse", kReleaseDelay);
}

void SC_Input_Button::OnBeginDrag(engine::PointerEventData& event_data)
{
    if (event_data.button != mouse_button || !drag_view) {
        return;
    }
    can_click = false;
    dragging = true;
}

void SC_Input_Button::OnDrag(engine::PointerEventData& event_data)
{
    if (event_data.button != mouse_button || !dragging) {
        return;
    }
    // A scaled delta of 10 with the default multiplier of 0.3 gives an output of 3.
    view_output = Hud::DragDelta(event_data.delta) * drag_multiplier;
    view_output_frame = engine::Time::frame_count;
}

void SC_Input_Button::OnEnable()
{
    pressed = false;
}

void SC_Input_Button::OnDisable()
{
    pressed = false;
    dragging = false;
    view_output = engine::Vector2();
    // a button hidden in the middle of a long press starts afresh: its next tap clicks
    pressing = false;
    can_click = true;
    pressing_routine_ = {};
}

} // namespace TQ
