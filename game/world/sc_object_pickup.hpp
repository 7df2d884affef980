#pragma once
// Declared ahead: a movable object that men carry, wear or store; it comes with the world's own code. Per scene.

#include "engine/core/component.hpp"

namespace TQ {

class SC_Object_Pickup : public engine::Component
{
    KV_COMPONENT(SC_Object_Pickup, engine::Component)
};

} // namespace TQ
