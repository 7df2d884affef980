#pragma once
// SC_Trigger: a trigger volume of the scene: events when a collider enters or leaves (with and without that
// collider), and a stay flag that holds for two frames after the last stay contact (read by the man's hit collider
// and the vehicles' stop trigger). Only solid bodies count: another trigger volume passing through (a man's foot
// sensors) is no entry, so a man standing in a shop's volume does not leave it with every step. Per scene; its events
// are editor data.

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/ref.hpp"
#include "engine/physics/collider.hpp"

namespace TQ {

class SC_Trigger : public engine::Component
{
    KV_COMPONENT(SC_Trigger, engine::Component)
    KV_METHODS(KV_METHOD(Activate))

public:
    using TriggerEvent = engine::Event<engine::Collider*>;
    // frames the stay flag holds after a stay contact
    static constexpr int kStayFrames = 2;

    engine::Event<> on_trigger_enter_event;
    engine::Event<> on_trigger_exit_event;
    TriggerEvent on_trigger_enter_collider_event;
    TriggerEvent on_trigger_exit_collider_event;
    // the collider of the same object, found when the component is created
    engine::Ref<engine::Collider> collision;
    // a collider stays inside
    bool on_trigger_stay = false;
    // frames left of the stay flag
    int stay_this_frame = 0;

    KV_FIELDS(SC_Trigger, on_trigger_enter_event, on_trigger_exit_event, on_trigger_enter_collider_event,
              on_trigger_exit_collider_event)

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // enables or disables the component and its collider
    void Activate(bool activate);
};

} // namespace TQ
