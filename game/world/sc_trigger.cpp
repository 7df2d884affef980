/*
 * Passes contacts of solid colliders on as events and keeps a stay flag that Update counts down.
 */
#include "world/sc_trigger.hpp"

#include "engine/core/object.hpp"

namespace TQ {

void SC_Trigger::Awake()
{
    collision = GetObject().GetComponent<engine::Collider>();
}

void SC_Trigger::Update()
{
    if (stay_this_frame > 0) {
        // A stay contact sets the counter to 2: the next two updates give true, the third false,
        // unless a new contact refills it.
        --stay_this_frame;
        on_trigger_stay = true;
    } else {
        on_trigger_stay = false;
    }
}

void SC_Trigger::OnTriggerEnter(engine::Collider& other)
{
    if (other.IsTrigger()) {
        return;
    }
    // Listeners without the collider run before those that receive it.
    on_trigger_enter_event.Invoke();
    on_trigger_enter_collider_event.Invoke(&other);
}

void SC_Trigger::OnTriggerStay(engine::Collider& other)
{
    if (other.IsTrigger()) {
        return;
    }
    stay_this_frame = kStayFrames;
}

void SC_Trigger::OnTriggerExit(engine::Collider& other)
{
    if (other.IsTrigger()) {
        return;
    }
    on_trigger_exit_event.Invoke();
    on_trigger_exit_collider_event.Invoke(&other);
}

void SC_Trigger::Activate(bool activate)
{
    SetEnabled(activate);
    if (engine::Collider* collider = collision.Get()) {
        collider->SetEnabled(activate);
    }
}

} // namespace TQ
