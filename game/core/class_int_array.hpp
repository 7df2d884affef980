#pragma once
// ClassIntArray: one list of integers, so that editor data can hold a list of integer lists (the weapon material
// masks of the hub's physics settings, the object groups of a work place).

#include <vector>

#include "engine/data/reflect.hpp"

namespace TQ {

class ClassIntArray
{
public:
    std::vector<int> values;

    KV_FIELDS(ClassIntArray, values)
};

} // namespace TQ
