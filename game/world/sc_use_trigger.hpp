#pragma once
// SC_Use_Trigger: a trigger volume through which the player's man standing near an object finds it; on a vehicle's
// entry point its index is the seat that non-player men take there. Per scene.

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"

namespace TQ {

class SC_Use_Object;

class SC_Use_Trigger : public engine::Component
{
    KV_COMPONENT(SC_Use_Trigger, engine::Component)

public:
    // stored with the object in the player's trigger slot
    int index = 0;
    engine::Ref<SC_Use_Object> use_object;

    KV_FIELDS(SC_Use_Trigger, index, use_object)

    // shows or hides the trigger's scene object
    void Activate(bool value);
    void SetUse(SC_Use_Object* value) { use_object = value; }

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

} // namespace TQ
