#pragma once
// SC_Sound_Point: a sound played once or repeatedly from a point: with time above 0 and loop, every `time` seconds
// (the first after `time`); with time above 0 and no loop, once after `time`; with time 0 or less, once at start.

#include <vector>

#include "core/class_audio_clip.hpp"
#include "engine/core/component.hpp"
#include "engine/core/routine.hpp"
#include "engine/data/reflect.hpp"

namespace TQ {

class SC_Sound_Point : public engine::Component
{
    KV_COMPONENT(SC_Sound_Point, engine::Component)
    KV_METHODS(KV_METHOD(Play))

public:
    // range
    int radius = 30;
    // delay or period in seconds
    float time = 0.0f;
    int _doppler_level = 1;
    bool loop = false;
    std::vector<ClassAudioClip> sounds;

    KV_FIELDS(SC_Sound_Point, radius, time, _doppler_level, loop, sounds)

    void Start() override;

    // a random entry of sounds at this position, at once
    void Play();

private:
    engine::Routine Repeat();
};

} // namespace TQ
