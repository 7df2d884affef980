#pragma once
// IPush: anything a man's push reaches (animals), through one operation.

#include "engine/core/math.hpp"

namespace TQ {

class IPush
{
public:
    virtual ~IPush() = default;
    // the push, in world axes
    virtual void Push(const engine::Vector3& force) = 0;
};

} // namespace TQ
