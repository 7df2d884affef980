#pragma once
// Declared ahead: the description of a map icon (sprite, size, direction arrow, colour); the icons come with the
// maps' own code. Editor data.

#include "engine/core/math.hpp"
#include "engine/data/reflect.hpp"

namespace TQ {

class ClassMapIcon
{
public:
    int icon = 0;
    int size = 0;
    int direction_arrow = 0;
    engine::Color color = engine::Color(1, 1, 1, 1);

    KV_FIELDS(ClassMapIcon, icon, size, direction_arrow, color)
};

} // namespace TQ
