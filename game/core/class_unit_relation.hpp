#pragma once
// One cell of the hub's relation matrix: how a unit of one relation type treats a unit of another. Editor data of
// the hub.

#include <string>

#include "engine/data/reflect.hpp"

namespace TQ {

class ClassUnitRelation
{
public:
    enum class EnumAction : int
    {
        Neutral = 0,
        Attack_Defence = 1,
    };

    // label for the editor
    std::string name;
    EnumAction action = EnumAction::Neutral;
    // percent
    int attack_defence_probability = 50;

    KV_FIELDS(ClassUnitRelation, name, action, attack_defence_probability)
};

} // namespace TQ
