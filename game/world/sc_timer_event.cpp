/*
 * Counts a timer down by frame time and raises an event when it runs out, after stopping or
 * restarting the timer.
 */
#include "world/sc_timer_event.hpp"

#include "engine/core/random.hpp"
#include "engine/core/time.hpp"

namespace TQ {

void SC_Timer_Event::Start()
{
    StartTimer();
}

void SC_Timer_Event::Update()
{
    if (timer <= 0.0f) {
        return;
    }
    timer -= engine::Time::delta_time;
    // a timer that lands exactly on 0 completes too
    if (timer <= 0.0f) {
        // The reset comes first so that a handler calling StartTimer keeps its new time.
        ResetTimer();
        end_event.Invoke();
    }
}

void SC_Timer_Event::StartTimer()
{
    timer = time + engine::Random::Range(time_random.x, time_random.y);
}

void SC_Timer_Event::ResetTimer()
{
    if (once) {
        timer = 0.0f;
    } else {
        StartTimer();
    }
}

} // namespace TQ
