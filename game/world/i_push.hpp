#pragma once
// IPush: anything a man at work can push (an animal he handles), through one operation.

#include "engine/core/math.hpp"

namespace TQ {

class IPush
{
public:
    virtual ~IPush() = default;
    virtual void Push(const engine::Vector3& force) = 0;
};

} // namespace TQ
