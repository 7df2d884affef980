#pragma once
// ClassBoost: one effect of a consumable (food, medicine) on health or stamina, at once or in portions; the
// character keeps the queue and the intervals of the portions.

#include "engine/data/reflect.hpp"

namespace TQ {

class ClassBoost
{
public:
    enum class EnumType : int
    {
        Health = 0,
        Stamina = 1,
    };
    enum class EnumAction : int
    {
        // amount is restored at once
        Instant = 0,
        // value is restored at once and then at fixed intervals, each taking value off amount, until amount is 0
        Slow = 1,
    };

    EnumType type = EnumType::Health;
    EnumAction action = EnumAction::Instant;
    // while such a boost is queued the HUD marks the bar as boosted
    bool visual = false;
    // total (Instant) or remaining (Slow) amount
    int amount = 0;
    // amount per application of a Slow boost
    int value = 0;

    KV_FIELDS(ClassBoost, type, action, visual, amount, value)
};

} // namespace TQ
