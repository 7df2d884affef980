#pragma once
// Declared ahead: a building whose interior streams in and out; it comes with the world's own code. Per scene.

#include "engine/core/component.hpp"

namespace TQ {

class SC_Build : public engine::Component
{
    KV_COMPONENT(SC_Build, engine::Component)
};

} // namespace TQ
