#include "core/class_timer_simple.hpp"

#include <cmath>

#include "engine/core/time.hpp"

namespace TQ {

void ClassTimerSimple::Start(float duration)
{
    time = duration;
    timer = duration;
}

void ClassTimerSimple::Restart()
{
    timer = time;
}

void ClassTimerSimple::Reset()
{
    timer = 0.0f;
}

bool ClassTimerSimple::Completed(bool restart)
{
    if (IsRunDown()) {
        timer = restart ? time : 0.0f;
        return true;
    }
    if (timer > 0.0f) {
        CountDown();
    }
    return false;
}

bool ClassTimerSimple::Finished()
{
    if (timer == 0.0f || timer < 0.0f) {
        // an idle timer, a run-down one (negative, or a countdown that landed on negative zero) all count as done
        timer = 0.0f;
        return true;
    }
    CountDown();
    return false;
}

bool ClassTimerSimple::IsIdle() const
{
    return timer == 0.0f && !std::signbit(timer);
}

void ClassTimerSimple::CountDown()
{
    timer -= engine::Time::delta_time;
    if (timer == 0.0f) {
        // landed exactly on 0: kept apart from idle, so that the next call reports it
        timer = -0.0f;
    }
}

bool ClassTimerSimple::IsRunDown() const
{
    return timer < 0.0f || (timer == 0.0f && std::signbit(timer));
}

} // namespace TQ
