#pragma once
// Declared ahead: the brain of a non-player man, with the brain part of a character template and the setters other
// subsystems steer it with; the brains and their roles come with the characters' brain code. Editor data
// (character templates) and per scene (the brain).

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/data/reflect.hpp"

namespace TQ {

class SC_Man_AI : public engine::Component
{
    KV_COMPONENT(SC_Man_AI, engine::Component)

public:
    enum class EnumType : int
    {
        None = 0,
        Citizen = 1,
        Sheriff = 2,
        Head_Hunter = 3,
        Bandit = 4,
    };
    enum class EnumUnitCondition : int
    {
        Is_Enemy = 0,
        Wanted_Level = 1,
        Social_Type = 2,
    };
    enum class EnumCompare : int
    {
        Equals_True = 0,
        Not_Equals_False = 1,
        Less = 2,
        Greater = 3,
    };

    // one condition under which a unit counts as the brain's enemy
    class ClassUnitCondition
    {
    public:
        EnumUnitCondition condition = EnumUnitCondition::Is_Enemy;
        EnumCompare compare = EnumCompare::Equals_True;
        float value = 0.0f;

        KV_FIELDS(ClassUnitCondition, condition, compare, value)
    };

    // the brain part of a character template: the role and the enemy conditions
    class ClassData
    {
    public:
        EnumType type = EnumType::None;
        std::vector<ClassUnitCondition> enemy_conditions;

        KV_FIELDS(ClassData, type, enemy_conditions)
    };

    // the template's enemy conditions, given by the man's set-up
    std::vector<ClassUnitCondition> enemy_conditions;
    // the place to head for
    engine::Vector3 target_point;

    KV_FIELDS(SC_Man_AI, enemy_conditions)

    // the role of the brain
    virtual EnumType Type() const { return EnumType::None; }
    // steering by other subsystems (no effect until the brains come)
    void SetTargetPoint(const engine::Vector3& point) { target_point = point; }
};

} // namespace TQ
