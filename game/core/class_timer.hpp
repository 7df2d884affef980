#pragma once
// ClassTimer: a countdown with a random extra time drawn at each arming (uniform between random_min and
// random_max, both included). Completion is reported by the call after the countdown reaches 0.

#include "engine/data/reflect.hpp"

namespace TQ {

class ClassTimer
{
public:
    ClassTimer() = default;
    ClassTimer(float time_value, float random_min_value, float random_max_value)
        : time(time_value), random_min(random_min_value), random_max(random_max_value)
    {
    }

    // base duration in seconds
    float time = 0.0f;
    // range of the random extra time added at each arming
    float random_min = 0.0f;
    float random_max = 0.0f;
    // seconds left
    float timer = 0.0f;
    // armed at least once
    bool init = false;

    KV_FIELDS(ClassTimer, time, random_min, random_max, timer, init)

    // arms: timer = time + a random extra, init = true
    void Init();
    // first call arms and answers false; then true once timer is 0 or less (re-arming when update is set),
    // otherwise counts down by the frame time when update is set; without update a run-down timer stays true
    bool Completed(bool update);
    // as Completed(true), re-arming with the given time and range (the first arming uses the record's own)
    bool Completed(float time_value, float random_min_value, float random_max_value);
    // timer = time + a random extra of the record's range; init unchanged
    void Restart();
    void Restart(float time_value, float random_min_value, float random_max_value);
    // timer = time, with no random part
    void Freeze();
};

} // namespace TQ
