#pragma once
// SC_Sound_Effect: a sound played from this object's position when an editor-bound event calls Play.

#include <vector>

#include "core/class_audio_clip.hpp"
#include "engine/core/component.hpp"
#include "engine/data/reflect.hpp"

namespace TQ {

class SC_Sound_Effect : public engine::Component
{
    KV_COMPONENT(SC_Sound_Effect, engine::Component)
    KV_METHODS(KV_METHOD(Play))

public:
    int radius = 30;
    int doppler_level = 1;
    std::vector<ClassAudioClip> sounds;

    KV_FIELDS(SC_Sound_Effect, radius, doppler_level, sounds)

    void Play();
};

} // namespace TQ
