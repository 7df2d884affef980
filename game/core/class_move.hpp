#pragma once
// ClassMove: the movement settings of a unit (speed per level, level limits) and its current input.

#include <memory>

#include "core/class_input.hpp"
#include "engine/data/reflect.hpp"

namespace TQ {

class ClassMove
{
public:
    // speed gained per level: the speed of level L is speed * (L + 1)
    float speed = 1.0f;
    // number of levels in the player's speed cycle (0 .. max - 1); also the level granted while accelerating
    int speed_level_max = 1;
    // highest level while moving backwards
    int speed_level_back = 0;
    // highest level while in water (applied by the owner's locomotion)
    int speed_level_water = 0;
    // the current input; never null, and possibly the same object as another unit's input
    std::shared_ptr<ClassInput> input = std::make_shared<ClassInput>();

    KV_FIELDS(ClassMove, speed, speed_level_max, speed_level_back, speed_level_water)

    // makes the given object this unit's input (not a copy); a null input is ignored
    void SetInput(std::shared_ptr<ClassInput> shared_input);
    // gives the unit a new input of its own with every field at its default
    void ResetInput();
    // input.speed_level + 1, back to 0 when that reaches speed_level_max
    void NextSpeedLevel();
    // input.speed_level = speed_level_max - 1
    void MaxSpeedLevel();
    // the level the input asks for: backwards clamped to 0..speed_level_back, accelerating speed_level_max,
    // otherwise input.speed_level
    int GetSpeedLevel() const;
    float GetSpeed(int level) const;
};

} // namespace TQ
