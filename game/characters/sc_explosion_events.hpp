#pragma once
// Declared ahead: a component that reacts to explosions near it; the hub keeps the list and the explosion code
// walks it. Per scene.

#include "engine/core/component.hpp"

namespace TQ {

class SC_Explosion_Events : public engine::Component
{
    KV_COMPONENT(SC_Explosion_Events, engine::Component)
};

} // namespace TQ
