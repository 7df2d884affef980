#pragma once
// SC_Input_Animal_Test: the keyboard map of the animal test mode, a development aid in which an animal marked as
// controlled in its template (never in play) takes the player's input in place of the man: the movement axes, V
// for the next camera, LeftShift for the next speed level, R for the ragdoll, keys 1 to 4 to switch sleeping,
// eating, resting and roaring, and 5 for an attack. It only reads the keys; the player controller applies them to
// the animal. Plain values, read once a frame.

#include "engine/core/math.hpp"

namespace TQ {

class SC_Input_Animal_Test
{
public:
    // the doings keys 1 to 4 switch, in key order
    enum class EnumDoing : int
    {
        None = 0,
        Sleep = 1,
        Eat = 2,
        Rest = 3,
        Roar = 4,
    };

    class ClassCommands
    {
    public:
        // the animal's input axis (x, 0, y) from the axes "Horizontal" and "Vertical"
        engine::Vector3 axis;
        bool next_camera = false;
        bool next_speed_level = false;
        bool ragdoll = false;
        // the doing to start or stop this frame
        EnumDoing doing = EnumDoing::None;
        // the attack variant to start, 0 none: drawn from 1 up to (not including) the animal's number of variants
        int attack = 0;
    };

    // this frame's commands; attack_variants is the length of the animal's attack record
    static ClassCommands Read(int attack_variants);
};

} // namespace TQ
