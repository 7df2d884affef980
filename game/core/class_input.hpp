#pragma once
// ClassInput: the control input of one unit, written by its controller (player or brain) and read by its
// locomotion. One input may be shared by two units (a rider and his horse, a wagon and its horses).

#include "engine/core/math.hpp"
#include "engine/data/reflect.hpp"

namespace TQ {

class ClassInput
{
public:
    // movement request: x sideways (steer), z forward positive and backward negative; its length is the magnitude
    engine::Vector3 axis;
    int speed_level = 0;
    // the level in effect after the owner's limits, written by the owner's locomotion and replicated online
    int speed_level_current = 0;
    // sprint request
    bool accelerate = false;

    KV_FIELDS(ClassInput, axis, speed_level, speed_level_current, accelerate)

    // copies axis and speed_level; speed_level_current and accelerate stay
    void Set(const ClassInput& other);
    // axis to zero and accelerate off; the speed levels stay
    void Reset();
    // axis z to 0 and accelerate off
    void ResetThrottle();
    // axis x to 0
    void ResetSteer();
    // moving (axis longer than 0.1) at a level above the given one
    bool IsRunning(int level) const;
};

} // namespace TQ
