#pragma once
// SC_Animal_Foot: the trigger of one foot of a four-legged animal; a contact with any collider is a footstep of its
// leg. Both fields are set by the animal at start. Per scene.

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"

namespace TQ {

class SC_Animal;

class SC_Animal_Foot : public engine::Component
{
    KV_COMPONENT(SC_Animal_Foot, engine::Component)

public:
    int leg_index = 0;
    engine::Ref<SC_Animal> scr_animal;

    KV_FIELDS(SC_Animal_Foot, leg_index)

    void Load(SC_Animal* animal, int index);
    void OnTriggerEnter(engine::Collider& other) override;
};

} // namespace TQ
