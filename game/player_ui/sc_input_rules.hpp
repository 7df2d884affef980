#pragma once
// SC_Input_Rules: the rules by which the player controller turns the man's state and the HUD's controls into
// requests and visible controls every frame: which control shows, the fire request and the fire pose that holds for
// a second after it, the aim point of the previous frame's camera ray, and the joystick that overrides the keys.
// Plain values; the controller keeps one ClassFire per scene.

#include "engine/core/math.hpp"

namespace TQ {

class SC_Input_Rules
{
public:
    // what the button rules read of the man, his horse and the camera cycle
    class ClassManState
    {
    public:
        int weapon_count = 0;
        // 0 bare hands
        int current_weapon = 0;
        bool can_reload = false;
        bool uses_object = false;
        bool carries_pickup = false;
        bool in_vehicle = false;
        bool arrested = false;
        // a horse follower exists; its animal alive and its distance from the man
        bool horse_exists = false;
        bool horse_alive = false;
        float horse_distance = 0;
        // entries of the camera cycle in force (the vehicle's in a vehicle)
        int camera_cycle_length = 0;
    };

    // the controls shown
    class ClassControls
    {
    public:
        bool weapon = false;
        bool fire = false;
        bool reload = false;
        bool call_horse = false;
        bool heal_horse = false;
        bool camera = false;
        bool inventory = false;

        bool operator==(const ClassControls&) const = default;
    };

    // the fire request, the fire pose and the point to aim at, for one frame
    class ClassFireRequest
    {
    public:
        bool fire = false;
        bool fire_pose = false;
        engine::Vector3 aim_point;
    };

    // the fire pose's hold and the aim point carried from one frame's camera ray to the next frame's request
    class ClassFire
    {
    public:
        // how long the fire pose stays after the last fire request
        float fire_pose_timer = 0;
        // where the latest camera ray hit (or ended)
        engine::Vector3 cross_position;

        // the frame's request: fire while the fire area is held; the pose also while the zoom toggle is on or for
        // a second after the last fire request; the aim is the previous frame's ray
        ClassFireRequest Update(float delta_time, bool fire_area, bool zoom, bool force_fire, bool force_fire_pose);
        // the camera ray, cast late in the frame: the hit point, or the point kAimDistance ahead without a hit
        void Aim(bool hit, const engine::Vector3& hit_point, const engine::Vector3& origin,
                 const engine::Vector3& forward);
    };

    // the call-horse button shows only for a horse farther than this (metres)
    static constexpr float kCallHorseDistance = 10.0f;
    // seconds the fire pose holds after the last fire request
    static constexpr float kFirePoseHold = 1.0f;
    // the camera ray's length
    static constexpr float kAimDistance = 1000.0f;

    static ClassControls ButtonRules(const ClassManState& man);
    // a joystick direction of any length above zero replaces the keyboard axes entirely
    static engine::Vector2 MoveInput(const engine::Vector2& keys, const engine::Vector2& joystick);
};

} // namespace TQ
