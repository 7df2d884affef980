/*
 * Computes the new level without storing it: 0.9 with Alcohol 25 gives 1.15, clamped to 1.
 */
#include "core/class_boost_effect.hpp"

#include <algorithm>

namespace TQ {

float ClassBoostEffect::ApplyIntoxication(float intoxication) const
{
    if (type != EnumType::Alcohol) {
        return intoxication;
    }
    return std::clamp(intoxication + static_cast<float>(value) / 100.0f, 0.0f, 1.0f);
}

} // namespace TQ
