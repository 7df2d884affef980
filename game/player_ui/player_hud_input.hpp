#pragma once
// PlayerHudInput: what the player controller and the camera rig read of the touch HUD's controls (the joystick, the
// fire area, the zoom toggle, the run and vehicle-speed buttons, the look area and the weapon block). Every control
// that is missing (no HUD in the scene, or a control the HUD does not have) reads as untouched, so that the keyboard
// and the mouse drive the man alone. This is the one place that binds the controller to the HUD.

#include "engine/core/math.hpp"

namespace TQ {

class SC_Input;

class PlayerHudInput
{
public:
    // the touch HUD of the scene, or null
    static SC_Input* Hud();
    static bool HasHud() { return Hud() != nullptr; }
    // the joystick's direction (x sideways, y forward)
    static engine::Vector2 JoystickDirection();
    // the fire area: held, and its look output
    static bool FirePressed();
    static engine::Vector2 FireOutput();
    // the zoom toggle's pressed state
    static bool ZoomPressed();
    // the run button held past its long-press time, and its look output (the button doubles as a look area)
    static bool RunHeld();
    static engine::Vector2 RunViewOutput();
    // the vehicle-speed button held past its long-press time
    static bool VehicleSpeedHeld();
    // the look area's output
    static engine::Vector2 ViewAreaOutput();
    // the HUD blocks its weapon controls (a jailed man); the weapon keys follow it
    static bool WeaponsBlocked();
};

} // namespace TQ
