#pragma once
// PlayerHudInput: what the player controller and the camera rig read of the touch HUD's controls (the joystick, the
// fire area, the zoom toggle, the run and vehicle-speed buttons and the look area). The HUD's elements live in
// SC_Input; until they are wired here every control reads as untouched and HasHud is false, so the keyboard and the
// mouse drive the man alone. This is the one place that binds the controller to the HUD.

#include "engine/core/math.hpp"

namespace TQ {

class PlayerHudInput
{
public:
    // a touch HUD with its controls is in the scene
    static bool HasHud() { return false; }
    // the joystick's direction (x sideways, y forward)
    static engine::Vector2 JoystickDirection() { return engine::Vector2::zero; }
    // the fire area: pressed, and its look output
    static bool FirePressed() { return false; }
    static engine::Vector2 FireOutput() { return engine::Vector2::zero; }
    // the zoom toggle's pressed state
    static bool ZoomPressed() { return false; }
    // the run button held long, and its look output (the button doubles as a look area)
    static bool RunHeld() { return false; }
    static engine::Vector2 RunViewOutput() { return engine::Vector2::zero; }
    // the vehicle-speed button held long
    static bool VehicleSpeedHeld() { return false; }
    // the look area's output
    static engine::Vector2 ViewAreaOutput() { return engine::Vector2::zero; }
    // the HUD blocks its weapon controls (a jailed man); the weapon keys follow it
    static bool WeaponsBlocked() { return false; }
};

} // namespace TQ
