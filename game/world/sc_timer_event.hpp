#pragma once
// SC_Timer_Event: fires its event a time after its first frame, plus a random extra, once or again and again. Per
// scene; the event's bindings are editor data.

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/math.hpp"
#include "engine/data/reflect.hpp"

namespace TQ {

class SC_Timer_Event : public engine::Component
{
    KV_COMPONENT(SC_Timer_Event, engine::Component)
    KV_METHODS(KV_METHOD(StartTimer), KV_METHOD(ResetTimer))

public:
    float time = 1.0f;
    // the range of the random extra time
    engine::Vector2 time_random;
    bool once = false;
    engine::Event<> end_event;
    // seconds left; 0 or less: stopped
    float timer = 0.0f;

    KV_FIELDS(SC_Timer_Event, time, time_random, once, end_event)

    void Start() override;
    void Update() override;
    void StartTimer();
    // a once-timer stops; another starts again
    void ResetTimer();
};

} // namespace TQ
