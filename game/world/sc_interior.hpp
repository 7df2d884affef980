#pragma once
// Declared ahead: the streamed interior of a building; it comes with the world's own code. Per scene.

#include "engine/core/component.hpp"

namespace TQ {

class SC_Interior : public engine::Component
{
    KV_COMPONENT(SC_Interior, engine::Component)
};

} // namespace TQ
