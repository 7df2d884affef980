#pragma once
// Frame time. The loop writes these once per frame; game code reads them and may set time_scale,
// fixed_delta_time, maximum_delta_time and maximum_fixed_steps.

namespace engine {

struct Time
{
    // scaled by time_scale; inside a fixed-step callback it reads fixed_delta_time
    static float delta_time;
    static float unscaled_delta_time;
    static float fixed_delta_time;
    static float time_scale;
    // seconds of scaled time since start-up (inside a fixed step: the fixed time)
    static float time;
    static float unscaled_time;
    static float fixed_time;
    // real seconds since start-up, not clamped
    static double realtime_since_startup;
    static int frame_count;
    // a frame that took longer than this counts as this long (spikes do not explode the simulation)
    static float maximum_delta_time;
    // fixed steps run in one frame at most; time beyond them is dropped
    static int maximum_fixed_steps;
    // true while fixed-step callbacks run
    static bool in_fixed_step;

    // the fixed step the engine starts with (and that a reset restores)
    static constexpr float kDefaultFixedDeltaTime = 0.02f;

    static void Reset();
};

} // namespace engine
