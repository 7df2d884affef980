#pragma once
// ClassStamina: a stamina pool. Spending below 0 exhausts the unit (set_speed_min) until the pool climbs above 5 %
// of its capacity again; the owner's locomotion caps the speed level from it.

#include "engine/data/reflect.hpp"

namespace TQ {

class ClassStamina
{
public:
    // capacity
    int max = 100;
    // current stamina, 0 .. max
    float value = 100.0f;
    // multiplier of spending and of the first Add form
    float factor = 1.0f;
    // multiplier of the second Add form
    float restore_factor = 1.0f;
    // base of the speed-level cap: speed_factor + trunc(value) / 25
    int speed_factor = 1;
    // speed-level cap while exhausted
    int speed_min = 0;
    // exhausted flag
    bool set_speed_min = false;

    KV_FIELDS(ClassStamina, max, value, factor, restore_factor, speed_factor, speed_min, set_speed_min)

    // nothing at or above the cap; otherwise value += factor * amount, clamped to max (not to the cap)
    void Add(float amount, int cap);
    // as the first form with restore_factor; a unit standing still (magnitude 0.1 or less) recovers up to max
    void Add(float amount, int cap, float magnitude);
    // value += amount, clamped to max, with no factor and no cap test
    void Restore(float amount);
    // while value is above 0: value -= factor * amount; below 0 it becomes 0 and the unit is exhausted
    void Remove(float amount);

private:
    void AddScaled(float amount, int cap, float scale);
    void ClampAndRecover();
};

} // namespace TQ
