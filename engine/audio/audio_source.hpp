#pragma once
// A sound source on an object. The main clip plays with Play (optionally delayed), one-shots play on top of it
// with PlayOneShot; all of them follow the object, the source's volume, pitch, blend and roll-off.
//
// Each frame the gain heard is volume x roll-off (blended with 1 by spatial_blend) x the listener's volume, and the
// pitch is pitch x the doppler shift of the source's and listener's motion (scaled by doppler_level and the blend).
// Roll-off by distance d: logarithmic min / d, linear from 1 at min to 0 at max, or the custom curve evaluated at
// d / max_distance; d is clamped to [min, max] for the first two.
//
// Time runs in real (unscaled) seconds times the pitch, stands still while paused or while the listener is paused,
// and ends the sound at the clip's end unless it loops. It runs the same with or without a sound device.

#include <memory>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/curve.hpp"
#include "engine/core/object.hpp"
#include "engine/data/reflect.hpp"

namespace engine {

enum class AudioRolloffMode
{
    Logarithmic,
    Linear,
    Custom
};

class AudioSource final : public Component
{
    KV_COMPONENT(AudioSource, Component)
public:
    AudioSource();
    ~AudioSource() override;
    void OnEnable() override;
    void OnDisable() override;

    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool play_on_awake = true;
    bool mute = false;
    // 0 plain 2D (no roll-off, no doppler, no direction), 1 fully 3D
    float spatial_blend = 0.0f;
    float min_distance = 1.0f;
    float max_distance = 500.0f;
    AudioRolloffMode rolloff_mode = AudioRolloffMode::Logarithmic;
    // gain by distance / max_distance, for AudioRolloffMode::Custom
    AnimationCurve custom_rolloff;
    float doppler_level = 1.0f;
    // 0 most important .. 256 least; a sound of lower importance gives way when the device runs out of voices
    int priority = 128;
    // plays on while the listener is paused (interface sounds)
    bool ignore_listener_pause = false;
    bool ignore_listener_volume = false;

    KV_FIELDS(AudioSource, volume, pitch, loop, play_on_awake, mute, spatial_blend, min_distance, max_distance,
              rolloff_mode, custom_rolloff, doppler_level, priority, ignore_listener_pause, ignore_listener_volume,
              clip)

    const std::shared_ptr<AudioClip>& Clip() const { return clip; }
    // Changing the clip stops the main sound.
    void SetClip(std::shared_ptr<AudioClip> clip);

    void Play();
    // Starts after delay seconds (real time); counts as playing meanwhile.
    void PlayDelayed(float delay);
    void Stop();
    void Pause();
    void UnPause();
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volume_scale = 1.0f);
    // A new object "One shot audio" at position playing the clip in 3D, destroyed when the clip has played.
    static void PlayClipAtPoint(std::shared_ptr<AudioClip> clip, const Vector3& position, float volume = 1.0f);

    // the main clip or a one-shot is sounding (or waiting for its delay)
    bool IsPlaying() const;
    bool IsPaused() const { return paused_; }
    // seconds into the main clip
    float Time() const { return main_.time; }
    void SetTime(float seconds);
    int TimeSamples() const;

    // what the last update handed the device (also without one)
    float EffectiveGain() const { return last_gain_; }
    float EffectivePitch() const { return last_pitch_; }
    // roll-off gain at a distance (before blend and volume)
    float RolloffAt(float distance) const;

    // The per-frame update (the audio hook calls it).
    void Tick(float real_delta_time);
    // Stops every voice and gives its device source back (shutdown, Reset).
    void ReleaseVoices();

private:
    struct Voice
    {
        std::shared_ptr<AudioClip> clip;
        float time = 0.0f;
        float delay = 0.0f;
        float volume_scale = 1.0f;
        bool playing = false;
        bool started_on_device = false;
        unsigned device_source = 0;
    };

    void StartVoice(Voice& voice);
    void EndVoice(Voice& voice);
    bool Advance(Voice& voice, float seconds, bool looping);
    friend struct AudioSourceAccess;

    // the main clip; in data its resource path ("Sounds/train_run.wav"), loaded through AudioClips
    std::shared_ptr<AudioClip> clip;
    Voice main_;
    std::vector<Voice> one_shots_;
    bool paused_ = false;
    bool registered_ = false;
    bool has_last_position_ = false;
    Vector3 last_position_;
    float last_gain_ = 0.0f;
    float last_pitch_ = 1.0f;
};

} // namespace engine
