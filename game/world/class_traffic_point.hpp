#pragma once
// Declared ahead: one node of a baked traffic graph; the graphs come with the world's own code. Editor data.

#include <vector>

#include "engine/core/math.hpp"
#include "engine/data/reflect.hpp"

namespace TQ {

class ClassTrafficPoint
{
public:
    engine::Vector3 position;
    // Euler degrees: the spawn pose
    engine::Vector3 rotation;
    float radius = 0.0f;
    // the EnumTrafficUnit values that the node admits
    std::vector<int> units;
    // indices of the linked nodes in the same list
    std::vector<int> points;

    KV_FIELDS(ClassTrafficPoint, position, rotation, radius, units, points)
};

} // namespace TQ
