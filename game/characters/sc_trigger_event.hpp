#pragma once
// SC_Trigger_Event: passes the contacts that enter the trigger collider of its object to a listener. The man puts one
// on each foot trigger of his body to hear his footsteps; it stands in for the world's trigger volume until that
// comes. Added in code; per scene.

#include <functional>

#include "engine/core/component.hpp"

namespace TQ {

class SC_Trigger_Event : public engine::Component
{
    KV_COMPONENT(SC_Trigger_Event, engine::Component)

public:
    std::function<void(engine::Collider&)> on_enter;

    void OnTriggerEnter(engine::Collider& other) override
    {
        if (on_enter) {
            on_enter(other);
        }
    }
};

} // namespace TQ
