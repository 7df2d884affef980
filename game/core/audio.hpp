#pragma once
// Audio: the one-shot sounds of a scene (shots, steps, voices, impacts, interface clicks, jingles). One per scene,
// published in Instance when it is created; it owns a growing pool of emitters (child objects "Sound" with an
// SC_Sound each) that are reused once their clip has played and never destroyed before the scene ends. A sound
// at the zero position plays in 2D, any other position in 3D along the shared distance curve Curve_3D.

#include <memory>
#include <vector>

#include "core/class_audio_clip.hpp"
#include "core/class_audio_clips.hpp"
#include "engine/core/component.hpp"
#include "engine/core/curve.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"

namespace engine {
class AudioClip;
} // namespace engine

namespace TQ {

class SC_Sound;

class Audio : public engine::Component
{
    KV_COMPONENT(Audio, engine::Component)

public:
    // the default range and doppler level of the static entry points
    static constexpr int kDefaultRange = 30;
    static constexpr int kDefaultDoppler = 1;

    // the one of the current scene, published when it is created
    static inline engine::Ref<Audio> Instance;

    // distance curve of 3D sounds (volume by distance as a share of the range), set in the scene data
    engine::AnimationCurve Curve_3D = engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f);
    // emitters now playing, and emitters free for reuse (run time)
    std::vector<engine::Ref<SC_Sound>> active_sounds;
    std::vector<engine::Ref<SC_Sound>> inactive_sounds;

    KV_FIELDS(Audio, Curve_3D)

    void Awake() override;
    void OnDestroy() override;

    // static entry points (all go through Instance; nothing without one)

    static void Play(const std::shared_ptr<engine::AudioClip>& clip, float volume, float delay);
    static void Play(const std::shared_ptr<engine::AudioClip>& clip, const engine::Vector3& position, float volume,
                     float delay);
    static void Play(const ClassAudioClip& clip, float delay);
    // plays at once: the delay is not used
    static void Play(const ClassAudioClip& clip, const engine::Vector3& position, int range, float delay, float volume);
    static void PlayRandom(const ClassAudioClips& clips, float delay);
    static void PlayRandom(const ClassAudioClips& clips, const engine::Vector3& position, int range, float delay,
                           float volume);
    static void PlayRandom(const std::vector<ClassAudioClip>& clips, float delay);
    static void PlayRandom(const std::vector<ClassAudioClip>& clips, const engine::Vector3& position, int range,
                           int doppler_level, float delay);

    // instance operations

    void PlaySound(const std::shared_ptr<engine::AudioClip>& clip, float volume, const engine::Vector3& position,
                   int range, int doppler_level, float delay);
    void PlaySound(const ClassAudioClip& clip, const engine::Vector3& position, int range, int doppler_level,
                   float delay, float volume);
    // the first free emitter, or a new one; it is appended to the active list
    SC_Sound* ChooseSound();
    SC_Sound* CreateSound();
    // moves the emitter from the active list to the end of the free list
    void AddInactive(SC_Sound* sound);

    int ActiveCount() const { return static_cast<int>(active_sounds.size()); }
    int InactiveCount() const { return static_cast<int>(inactive_sounds.size()); }
};

} // namespace TQ
