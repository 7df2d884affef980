#pragma once
// SC_Teleport: moves the player's man to a point, keeping his rotation (bound to editor events). Per scene.

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"

namespace TQ {

class SC_Teleport : public engine::Component
{
    KV_COMPONENT(SC_Teleport, engine::Component)
    KV_METHODS(KV_METHOD(Teleport))

public:
    engine::Ref<engine::Object> point;

    KV_FIELDS(SC_Teleport, point)

    void Teleport();
};

} // namespace TQ
