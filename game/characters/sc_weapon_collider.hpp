#pragma once
// SC_Weapon_Collider: the melee hit trigger of a weapon model. Shown by the swing's kick-start event, it deals one
// hit through the hub to the first collider it meets outside its own man and hides itself, so one swing hits at
// most once. Per scene (under its weapon model).

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"

namespace engine {
class Collider;
}

namespace TQ {

class SC_Man;

class SC_Weapon_Collider : public engine::Component
{
    KV_COMPONENT(SC_Weapon_Collider, engine::Component)

public:
    // the swinging man, set when the model is created
    engine::Ref<SC_Man> man;
    // the trigger; its physic material selects the impact effect
    engine::Ref<engine::Collider> collider;

    KV_FIELDS(SC_Weapon_Collider, collider)

    void OnTriggerEnter(engine::Collider& other) override;
};

} // namespace TQ
