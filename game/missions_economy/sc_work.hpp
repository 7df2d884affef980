#pragma once
// Declared ahead: a job at a work place; it comes with the economy's own code. Per scene.

#include "engine/core/component.hpp"

namespace TQ {

class SC_Work : public engine::Component
{
    KV_COMPONENT(SC_Work, engine::Component)
};

} // namespace TQ
