#pragma once
// SC_Camera_Distance_Events: checks the camera's distance every few seconds and fires one event when a comparison
// starts to hold and another when it stops. Per scene; the events' bindings are editor data.

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"
#include "engine/data/reflect.hpp"

namespace TQ {

class SC_Camera_Distance_Events : public engine::Component
{
    KV_COMPONENT(SC_Camera_Distance_Events, engine::Component)

public:
    enum class EnumMode : int
    {
        Less = 0,
        Greater = 1,
        Equals = 2,
        Not_Equals = 3,
    };

    // seconds between checks (plus up to 1 s, drawn once per enabling)
    float time = 1.0f;
    float distance = 10.0f;
    EnumMode mode = EnumMode::Less;
    engine::Event<> true_events;
    engine::Event<> false_events;
    // the camera's object, taken at each enabling
    engine::Ref<engine::Object> camera_transform;
    // the comparison held at the last check
    bool condition = false;

    KV_FIELDS(SC_Camera_Distance_Events, time, distance, mode, true_events, false_events)

    void OnEnable() override;
    // one check: fires an event when the result changed
    void Check();
    static bool Holds(EnumMode mode, float measured, float distance);

private:
    engine::Routine Checks(float interval);
};

} // namespace TQ
