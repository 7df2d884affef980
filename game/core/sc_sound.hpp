#pragma once
// SC_Sound: one pooled emitter of Audio, a child object "Sound" with its own sound source. It plays one clip at a
// time and gives itself back to the pool when the clip has played.

#include <memory>

#include "engine/core/component.hpp"
#include "engine/core/curve.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class AudioClip;
class AudioSource;
} // namespace engine

namespace TQ {

class SC_Sound : public engine::Component
{
    KV_COMPONENT(SC_Sound, engine::Component)
    KV_METHODS(KV_METHOD(Stop))

public:
    // the emitter's own source, added by Load
    engine::Ref<engine::AudioSource> audio_source;
    // not used
    float timer = 0.0f;

    // adds the sound source: maximum distance 30, the custom distance curve
    void Load(const engine::AnimationCurve& curve);
    // moves to the position (the zero vector plays in 2D), plays the clip and stops after its length
    void Play(const std::shared_ptr<engine::AudioClip>& clip, float volume, const engine::Vector3& position, int range,
              int doppler_level);
    // stops and disables the source and returns the emitter to the pool
    void Stop();
};

} // namespace TQ
