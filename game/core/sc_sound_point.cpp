#include "core/sc_sound_point.hpp"

#include "core/audio.hpp"
#include "engine/core/time.hpp"

namespace TQ {

void SC_Sound_Point::Start()
{
    if (time > 0.0f && loop) {
        StartCoroutine(Repeat());
    } else if (time > 0.0f) {
        Invoke("Play", time);
    } else {
        Play();
    }
}

engine::Routine SC_Sound_Point::Repeat()
{
    // deadlines are counted from the start, so that the period does not drift by a frame each time
    double next = engine::Time::time;
    while (true) {
        next += time;
        co_await engine::WaitForSeconds{static_cast<float>(next - engine::Time::time)};
        Play();
    }
}

void SC_Sound_Point::Play()
{
    Audio::PlayRandom(sounds, GetTransform().Position(), radius, _doppler_level, 0.0f);
}

} // namespace TQ
