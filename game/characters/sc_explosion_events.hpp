#pragma once
// SC_Explosion_Events: a scene object that reacts to explosions near it (a sign that swings, a lamp that falls):
// registered with the hub while it lives, it is given the force that reaches it and runs its editor-bound events
// when that is greater than min_force and its object is active. Per scene.

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/data/reflect.hpp"

namespace TQ {

class SC_Explosion_Events : public engine::Component
{
    KV_COMPONENT(SC_Explosion_Events, engine::Component)

public:
    // the least force that sets the events off
    int min_force = 100;
    engine::Event<> events;

    KV_FIELDS(SC_Explosion_Events, min_force, events)

    void Start() override;
    void OnDestroy() override;
    // the force of an explosion that reached the object
    void Explosion(float force);
};

} // namespace TQ
