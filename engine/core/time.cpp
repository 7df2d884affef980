/*
 * Defines the shared clock values and the reset that restores them; nothing here advances time.
 */
#include "engine/core/time.hpp"

namespace engine {

float Time::delta_time = 0.0f;
float Time::unscaled_delta_time = 0.0f;
float Time::fixed_delta_time = kDefaultFixedDeltaTime;
float Time::time_scale = 1.0f;
float Time::time = 0.0f;
float Time::unscaled_time = 0.0f;
float Time::fixed_time = 0.0f;
double Time::realtime_since_startup = 0.0;
int Time::frame_count = 0;
float Time::maximum_delta_time = 1.0f / 3.0f;
int Time::maximum_fixed_steps = 8;
bool Time::in_fixed_step = false;

// Repeats the initial values above, so the two lists must change together. At these defaults 8
// steps cover 0.16 s, less than the 1/3 s frame limit.
void Time::Reset()
{
    delta_time = 0.0f;
    unscaled_delta_time = 0.0f;
    fixed_delta_time = kDefaultFixedDeltaTime;
    time_scale = 1.0f;
    time = 0.0f;
    unscaled_time = 0.0f;
    fixed_time = 0.0f;
    realtime_since_startup = 0.0;
    frame_count = 0;
    maximum_delta_time = 1.0f / 3.0f;
    maximum_fixed_steps = 8;
    in_fixed_step = false;
}

} // namespace engine
