#pragma once
// Declared ahead: the level-of-detail switcher of an object's renderers; it comes with the world's population code.
// Per scene.

#include "engine/core/component.hpp"

namespace TQ {

class SC_Lods_Optimizer : public engine::Component
{
    KV_COMPONENT(SC_Lods_Optimizer, engine::Component)
};

} // namespace TQ
