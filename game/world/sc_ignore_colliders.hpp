#pragma once
// SC_Ignore_Colliders: at its first frame, its object's collider stops colliding with a list of colliders. Per
// scene.

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "engine/physics/collider.hpp"

namespace TQ {

class SC_Ignore_Colliders : public engine::Component
{
    KV_COMPONENT(SC_Ignore_Colliders, engine::Component)

public:
    std::vector<engine::Ref<engine::Collider>> colliders;

    KV_FIELDS(SC_Ignore_Colliders, colliders)

    void Start() override;
};

// two lists for the editor's wiring; nothing reads them
class SC_Links : public engine::Component
{
    KV_COMPONENT(SC_Links, engine::Component)

public:
    std::vector<engine::Ref<engine::Object>> transforms;
    std::vector<engine::Ref<engine::Collider>> colliders;

    KV_FIELDS(SC_Links, transforms, colliders)
};

} // namespace TQ
