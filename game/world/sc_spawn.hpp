#pragma once
// Declared ahead: a spawn of the world scene (where the player's man appears); its areas, vehicle points and
// building come with the world's own code. Per scene.

#include "engine/core/component.hpp"

namespace TQ {

class SC_Spawn : public engine::Component
{
    KV_COMPONENT(SC_Spawn, engine::Component)
};

} // namespace TQ
