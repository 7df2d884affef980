/*
 * Load adds a source that stays with the object, and must come first, since Play returns at once
 * without one. Play sets the source up for one clip and schedules Stop by name after the clip's
 * length. Stop silences the source and hands the emitter to Audio as inactive, so nobody has to
 * poll for the end.
 */
#include "core/sc_sound.hpp"

#include "core/audio.hpp"
#include "engine/audio/audio_source.hpp"

namespace TQ {

namespace {
// the zero position (within the engine's vector tolerance) means a sound without a place: 2D
bool IsZero(const engine::Vector3& position)
{
    // The bound applies to the squared length, so it means closer than 0.00001 to the origin.
    return position.SqrMagnitude() < 1e-10f;
}
} // namespace

void SC_Sound::Load(const engine::AnimationCurve& curve)
{
    engine::AudioSource* source = GetObject().AddComponent<engine::AudioSource>();
    source->play_on_awake = false;
    source->max_distance = static_cast<float>(Audio::kDefaultRange);
    source->custom_rolloff = curve;
    source->rolloff_mode = engine::AudioRolloffMode::Custom;
    audio_source = source;
}

void SC_Sound::Play(const std::shared_ptr<engine::AudioClip>& clip, float volume, const engine::Vector3& position,
                    int range, int doppler_level)
{
    engine::AudioSource* source = audio_source.Get();
    if (source == nullptr) {
        return;
    }
    GetTransform().SetPosition(position);
    source->spatial_blend = IsZero(position) ? 0.0f : 1.0f;
    source->SetEnabled(true);
    source->SetClip(clip);
    source->volume = volume;
    source->max_distance = static_cast<float>(range);
    source->doppler_level = static_cast<float>(doppler_level);
    source->Play();
    // A Stop still pending from an earlier Play would otherwise cut this clip short and return the
    // emitter too early.
    CancelInvoke("Stop");
    Invoke("Stop", clip ? clip->Length() : 0.0f);
}

void SC_Sound::Stop()
{
    if (engine::AudioSource* source = audio_source.Get()) {
        source->Stop();
        source->SetEnabled(false);
    }
    if (Audio* audio = Audio::Instance.Get()) {
        audio->AddInactive(this);
    }
}

} // namespace TQ
