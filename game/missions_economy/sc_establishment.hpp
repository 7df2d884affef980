#pragma once
// Declared ahead: a shop or service establishment the player visits; it comes with the economy's own code. Per scene.

#include "engine/core/component.hpp"

namespace TQ {

class SC_Establishment : public engine::Component
{
    KV_COMPONENT(SC_Establishment, engine::Component)
};

} // namespace TQ
