/*
 * Derives the visible controls, the move vector and the fire request from plain values. ClassFire
 * links the frames: Update counts the pose timer down and hands out the stored aim point, and Aim,
 * called later in the frame, stores the point for the next Update.
 */
#include "player_ui/sc_input_rules.hpp"

namespace TQ {

SC_Input_Rules::ClassControls SC_Input_Rules::ButtonRules(const ClassManState& man)
{
    ClassControls shown;
    const bool hands_free = !man.uses_object && !man.carries_pickup;
    // Using an object hides the weapon control except in a vehicle, while fire stays hidden
    // whenever an object is used.
    shown.weapon = man.weapon_count > 0 && !man.carries_pickup && (!man.uses_object || man.in_vehicle);
    shown.fire = man.current_weapon > 0 && hands_free;
    shown.reload = shown.fire && man.can_reload;
    shown.call_horse = !man.arrested && man.horse_exists && man.horse_alive && man.horse_distance > kCallHorseDistance;
    shown.heal_horse = man.horse_exists && !man.horse_alive;
    shown.camera = man.camera_cycle_length > 1;
    shown.inventory = !man.arrested && hands_free;
    return shown;
}

engine::Vector2 SC_Input_Rules::MoveInput(const engine::Vector2& keys, const engine::Vector2& joystick)
{
    return joystick.SqrMagnitude() > 0 ? joystick : keys;
}

SC_Input_Rules::ClassFireRequest SC_Input_Rules::ClassFire::Update(float delta_time, bool fire_area, bool zoom,
                                                                   bool force_fire, bool force_fire_pose)
{
    fire_pose_timer -= delta_time;
    ClassFireRequest request;
    request.fire = fire_area || force_fire;
    request.fire_pose = fire_area || zoom || fire_pose_timer > 0 || force_fire_pose;
    // Restarted after the pose is decided: with steps of 0.25 s the pose holds for three more
    // frames (0.75, 0.5, 0.25 left) and ends at 0.
    if (request.fire) {
        fire_pose_timer = kFirePoseHold;
    }
    request.aim_point = cross_position;
    return request;
}

void SC_Input_Rules::ClassFire::Aim(bool hit, const engine::Vector3& hit_point, const engine::Vector3& origin,
                                    const engine::Vector3& forward)
{
    cross_position = hit ? hit_point : origin + forward * kAimDistance;
}

} // namespace TQ
