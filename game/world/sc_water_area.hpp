#pragma once
// Declared ahead: a water area, with the flag the options store reads (whether the camera is inside one); the water
// effects come with the world's own code. Per scene.

#include "engine/core/component.hpp"

namespace TQ {

class SC_Water_Area : public engine::Component
{
    KV_COMPONENT(SC_Water_Area, engine::Component)

public:
    // true while the camera is inside a water area
    static inline bool InWaterArea = false;
};

} // namespace TQ
