/*
 * Advances only when polled: an updating Completed call subtracts one frame's time, so polling
 * twice a frame runs the timer twice as fast.
 */
#include "core/class_timer.hpp"

#include "engine/core/random.hpp"
#include "engine/core/time.hpp"

namespace TQ {

void ClassTimer::Init()
{
    timer = time + engine::Random::Range(random_min, random_max);
    init = true;
}

bool ClassTimer::Completed(bool update)
{
    if (!init) {
        Init();
        return false;
    }
    // Tested before the subtraction, so the call that crosses zero still answers false: 0.01 left
    // and a 0.02 frame give false now, true next time.
    if (timer <= 0.0f) {
        if (update) {
            Restart();
        }
        return true;
    }
    if (update) {
        timer -= engine::Time::delta_time;
    }
    return false;
}

bool ClassTimer::Completed(float time_value, float random_min_value, float random_max_value)
{
    if (!init) {
        Init();
        return false;
    }
    if (timer <= 0.0f) {
        Restart(time_value, random_min_value, random_max_value);
        return true;
    }
    timer -= engine::Time::delta_time;
    return false;
}

void ClassTimer::Restart()
{
    timer = time + engine::Random::Range(random_min, random_max);
}

void ClassTimer::Restart(float time_value, float random_min_value, float random_max_value)
{
    timer = time_value + engine::Random::Range(random_min_value, random_max_value);
}

void ClassTimer::Freeze()
{
    // On a timer not yet armed, the next Completed call overwrites this value through Init.
    timer = time;
}

} // namespace TQ
