#pragma once
// ClassBoostEffect: an intoxication effect of a consumable. Alcohol raises the character's intoxication by
// value / 100 (kept in 0..1); a drug has no effect on the character.

#include "engine/data/reflect.hpp"

namespace TQ {

class ClassBoostEffect
{
public:
    enum class EnumType : int
    {
        Alcohol = 0,
        Drug = 1,
    };

    EnumType type = EnumType::Alcohol;
    // percent
    int value = 0;

    KV_FIELDS(ClassBoostEffect, type, value)

    // the intoxication after this effect, from the one before
    float ApplyIntoxication(float intoxication) const;
};

} // namespace TQ
