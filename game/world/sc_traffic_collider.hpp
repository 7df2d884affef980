#pragma once
// SC_Traffic_Collider: a marker that scene objects may carry; nothing in play reads it. Editor data, per scene.

#include "engine/core/component.hpp"

namespace TQ {

class SC_Traffic_Collider : public engine::Component
{
    KV_COMPONENT(SC_Traffic_Collider, engine::Component)
};

} // namespace TQ
