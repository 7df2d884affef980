/*
 * Turns the state of the on-screen controls into plain values for polling, keeping no state of its
 * own. Each reader fetches the current SC_Input through Hud(), follows a reference to one control
 * and copies out a flag or a vector. Both hops are tested for null, and a failed one gives false
 * or a zero vector. Nothing is written back to the HUD, so the readers can be called in any order
 * and as often as needed.
 */
#include "player_ui/player_hud_input.hpp"

#include "player_ui/sc_input.hpp"
#include "player_ui/sc_input_button.hpp"
#include "player_ui/sc_input_joystick.hpp"
#include "player_ui/sc_input_toggle.hpp"
#include "player_ui/sc_input_view_area.hpp"

namespace TQ {

SC_Input* PlayerHudInput::Hud()
{
    return SC_Input::Instance.Get();
}

engine::Vector2 PlayerHudInput::JoystickDirection()
{
    const SC_Input* hud = Hud();
    const SC_Input_Joystick* joystick = hud != nullptr ? hud->joystick.Get() : nullptr;
    return joystick != nullptr ? joystick->GetDirection() : engine::Vector2::zero;
}

bool PlayerHudInput::FirePressed()
{
    const SC_Input* hud = Hud();
    const SC_Input_View_Area* fire = hud != nullptr ? hud->buttons.fire.Get() : nullptr;
    return fire != nullptr && fire->pressed;
}

engine::Vector2 PlayerHudInput::FireOutput()
{
    const SC_Input* hud = Hud();
    const SC_Input_View_Area* fire = hud != nullptr ? hud->buttons.fire.Get() : nullptr;
    return fire != nullptr ? fire->output : engine::Vector2::zero;
}

bool PlayerHudInput::ZoomPressed()
{
    const SC_Input* hud = Hud();
    const SC_Input_Toggle* zoom = hud != nullptr ? hud->buttons.zoom.Get() : nullptr;
    return zoom != nullptr && zoom->pressed;
}

bool PlayerHudInput::RunHeld()
{
    const SC_Input* hud = Hud();
    const SC_Input_Button* run = hud != nullptr ? hud->buttons.run.Get() : nullptr;
    // Reads pressing, where the fire and zoom readers use pressed: the two flags are not
    // interchangeable on a button.
    return run != nullptr && run->pressing;
}

engine::Vector2 PlayerHudInput::RunViewOutput()
{
    const SC_Input* hud = Hud();
    const SC_Input_Button* run = hud != nullptr ? hud->buttons.run.Get() : nullptr;
    return run != nullptr ? run->GetViewOutput() : engine::Vector2::zero;
}

bool PlayerHudInput::VehicleSpeedHeld()
{
    const SC_Input* hud = Hud();
    const SC_Input_Button* speed = hud != nullptr ? hud->buttons.vehicle_speed.Get() : nullptr;
    return speed != nullptr && speed->pressing;
}

engine::Vector2 PlayerHudInput::ViewAreaOutput()
{
    const SC_Input* hud = Hud();
    const SC_Input_View_Area* view = hud != nullptr ? hud->view_area.Get() : nullptr;
    return view != nullptr ? view->output : engine::Vector2::zero;
}

bool PlayerHudInput::WeaponsBlocked()
{
    const SC_Input* hud = Hud();
    // The flag sits on the HUD itself, so there is one null test; without a HUD weapons count as
    // not blocked.
    return hud != nullptr && hud->blocked_weapon;
}

} // namespace TQ
