#pragma once
// Declared ahead: a synchronised world object with its global index and state events; it comes with the world's own
// code. Per scene.

#include "engine/core/component.hpp"

namespace TQ {

class SC_Object_Sync : public engine::Component
{
    KV_COMPONENT(SC_Object_Sync, engine::Component)
};

} // namespace TQ
