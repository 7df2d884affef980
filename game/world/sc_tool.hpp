#pragma once
// Declared ahead: a work tool (an axe, a pickaxe) carried by a man at work; what the hub's tool impact reads of it
// is here, its use comes with the world objects. Per scene.

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"

namespace engine {
class Collider;
}

namespace TQ {

class SC_Tool : public engine::Component
{
    KV_COMPONENT(SC_Tool, engine::Component)

public:
    // the tool's hit collider; its physic material selects the impact kind
    engine::Ref<engine::Collider> collider;
    // where the impact effect plays, with its rotation
    engine::Ref<engine::Object> hit_point;

    KV_FIELDS(SC_Tool, collider, hit_point)
};

} // namespace TQ
