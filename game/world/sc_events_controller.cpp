/*
 * Fires the events in Awake or Start, as type selects; other types need InvokeEvents.
 */
#include "world/sc_events_controller.hpp"

namespace TQ {

void SC_Events_Controller::Awake()
{
    if (type == EnumType::Awake) {
        InvokeEvents();
    }
}

void SC_Events_Controller::Start()
{
    if (type == EnumType::Start) {
        InvokeEvents();
    }
}

} // namespace TQ
