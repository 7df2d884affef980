#pragma once
// SC_Events_Controller: fires its events when its object is created, at its first frame, or on demand. Per scene;
// the events' bindings are editor data.

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/data/reflect.hpp"

namespace TQ {

class SC_Events_Controller : public engine::Component
{
    KV_COMPONENT(SC_Events_Controller, engine::Component)
    KV_METHODS(KV_METHOD(InvokeEvents))

public:
    enum class EnumType : int
    {
        Start = 0,
        Awake = 1,
        Timer = 2,
        External = 3,
    };

    EnumType type = EnumType::Start;
    engine::Event<> events;

    KV_FIELDS(SC_Events_Controller, type, events)

    void Awake() override;
    void Start() override;
    void InvokeEvents() { events.Invoke(); }
};

} // namespace TQ
