/*
 * Models playing sounds as voices, one main voice and a list of one-shots, whose time runs whether
 * or not a device plays them. Play and its relatives only change voice state; Tick then advances
 * each voice and drives it on a device source. A voice without a device source goes on silently
 * and asks again on each Tick. When the device has none left, AcquireDeviceSource takes one from a
 * source of lower importance.
 */
#include "engine/audio/audio_source.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_device.hpp"
#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_registry.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"

namespace engine {

namespace {

// metres per second in air
constexpr float kSpeedOfSound = 343.0f;
// the doppler shift is kept within these factors so that a fast pass does not squeal or stall
constexpr float kMinDoppler = 0.1f;
constexpr float kMaxDoppler = 4.0f;
// device pitch range
constexpr float kMinPitch = 0.01f;
constexpr float kMaxPitch = 10.0f;

} // namespace

AudioSource::AudioSource() : custom_rolloff(AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f))
{
}

AudioSource::~AudioSource()
{
    ReleaseVoices();
    if (registered_) {
        std::erase(detail::Sources(), this);
    }
}

// Clearing has_last_position_ makes the first Tick use zero velocity, so a move made while
// disabled causes no doppler jump.
void AudioSource::OnEnable()
{
    auto& sources = detail::Sources();
    if (std::find(sources.begin(), sources.end(), this) == sources.end()) {
        sources.push_back(this);
    }
    registered_ = true;
    has_last_position_ = false;
    if (play_on_awake && clip != nullptr) {
        Play();
    }
}

void AudioSource::OnDisable()
{
    Stop();
    std::erase(detail::Sources(), this);
    registered_ = false;
}

// Only the main voice ends; one-shots hold their own clips and play on. The new clip does not
// start until Play is called.
void AudioSource::SetClip(std::shared_ptr<AudioClip> value)
{
    if (value == clip) {
        return;
    }
    EndVoice(main_);
    clip = std::move(value);
}

// Keeps a device source the voice already holds, so a restart need not compete for one. Clearing
// started_on_device makes the next drive in Tick start it again from voice.time.
void AudioSource::StartVoice(Voice& voice)
{
    voice.playing = true;
    voice.started_on_device = false;
    detail::AudioDevice::Get().Stop(voice.device_source);
}

// Hands the device source back at once so that other sounds can use it. The voice's time is left
// as it is.
void AudioSource::EndVoice(Voice& voice)
{
    voice.playing = false;
    voice.started_on_device = false;
    voice.delay = 0.0f;
    if (voice.device_source != 0) {
        detail::AudioDevice::Get().ReleaseSource(voice.device_source);
        voice.device_source = 0;
    }
}

void AudioSource::Play()
{
    if (clip == nullptr) {
        Log::Warning("AudioSource on '" + GetObject().Name() + "': Play without a clip");
        return;
    }
    paused_ = false;
    main_.clip = clip;
    main_.time = 0.0f;
    main_.delay = 0.0f;
    main_.volume_scale = 1.0f;
    StartVoice(main_);
}

// Play clears the delay, so it is set afterwards, and only if a clip really started. It counts
// down in Tick in real seconds, unaffected by pitch, and stands still while the source is frozen.
void AudioSource::PlayDelayed(float delay)
{
    Play();
    if (main_.playing) {
        main_.delay = std::max(0.0f, delay);
    }
}

void AudioSource::Stop()
{
    EndVoice(main_);
    for (Voice& v : one_shots_) {
        EndVoice(v);
    }
    one_shots_.clear();
    paused_ = false;
}

void AudioSource::Pause()
{
    paused_ = true;
}

void AudioSource::UnPause()
{
    paused_ = false;
}

// Each call adds a voice, so the same clip can overlap itself. Unlike Play this does not lift a
// pause: on a paused source the new voice waits for UnPause.
void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volume_scale)
{
    if (clip == nullptr) {
        Log::Warning("AudioSource on '" + GetObject().Name() + "': PlayOneShot without a clip");
        return;
    }
    Voice voice;
    voice.clip = std::move(clip);
    voice.volume_scale = std::max(0.0f, volume_scale);
    voice.playing = true;
    one_shots_.push_back(std::move(voice));
}

// The lifetime is in scaled time: at time scale 0.5 a 2 s clip gets a delay of 1, which lasts 2
// real seconds.
void AudioSource::PlayClipAtPoint(std::shared_ptr<AudioClip> clip, const Vector3& position, float volume)
{
    if (clip == nullptr) {
        Log::Warning("AudioSource::PlayClipAtPoint without a clip");
        return;
    }
    Object* object = Object::Create("One shot audio");
    object->transform.SetPosition(position);
    auto* source = object->AddComponent<AudioSource>();
    source->spatial_blend = 1.0f;
    source->volume = volume;
    source->SetClip(clip);
    source->Play();
    // the object goes once the clip has played (the delay runs in scaled time; a stopped clock still ends it)
    Destroy(object, clip->Length() * std::max(Time::time_scale, 0.01f));
}

// A paused source reports false although its voices are kept. A main voice still waiting out its
// delay counts as playing, and AudioListener::pause makes no difference here.
bool AudioSource::IsPlaying() const
{
    if (paused_) {
        return false;
    }
    if (main_.playing) {
        return true;
    }
    return std::any_of(one_shots_.begin(), one_shots_.end(), [](const Voice& v) { return v.playing; });
}

void AudioSource::SetTime(float seconds)
{
    const float length = clip != nullptr ? clip->Length() : 0.0f;
    // The time stays just below the clip's length, because Advance treats reaching the length as
    // the end.
    main_.time = length > 0.0f ? std::clamp(seconds, 0.0f, std::nextafter(length, 0.0f)) : 0.0f;
    // A voice already running on the device would not notice the new time; this makes the next
    // drive restart it there.
    main_.started_on_device = false;
}

int AudioSource::TimeSamples() const
{
    return clip != nullptr ? static_cast<int>(main_.time * static_cast<float>(clip->Frequency())) : 0;
}

float AudioSource::RolloffAt(float distance) const
{
    // The lower bound keeps the logarithmic division away from zero, and high is never below low,
    // as std::clamp requires.
    const float low = std::max(min_distance, 1e-4f);
    const float high = std::max(max_distance, low);
    switch (rolloff_mode) {
    case AudioRolloffMode::Logarithmic:
        // With a minimum of 1 and a maximum of 500, distance 4 gives 0.25. Beyond the maximum the
        // gain stays at low / high and does not drop to zero.
        return low / std::clamp(distance, low, high);
    case AudioRolloffMode::Linear:
        // With a range of 2 to 10, distance 4 gives 1 - 2/8 = 0.75.
        return high > low ? 1.0f - (std::clamp(distance, low, high) - low) / (high - low) : 1.0f;
    case AudioRolloffMode::Custom:
        return Mathf::Clamp01(custom_rolloff.Evaluate(high > 0.0f ? distance / high : 0.0f));
    }
    return 1.0f;
}

// Returns whether the voice is still playing. For a 2 s clip at 1.9 s, a step of 0.3 reaches 2.2:
// a loop goes on at 0.2, anything else ends and gives up its device source.
bool AudioSource::Advance(Voice& voice, float seconds, bool looping)
{
    const float length = voice.clip != nullptr ? voice.clip->Length() : 0.0f;
    if (length <= 0.0f) {
        EndVoice(voice);
        return false;
    }
    voice.time += seconds;
    if (voice.time < length) {
        return true;
    }
    if (looping) {
        voice.time = std::fmod(voice.time, length);
        return true;
    }
    voice.time = 0.0f;
    EndVoice(voice);
    return false;
}

// Gives back the device sources but leaves playing and time alone, so a later Tick can pick the
// sounds up where they were.
void AudioSource::ReleaseVoices()
{
    detail::AudioDevice& device = detail::AudioDevice::Get();
    for (Voice* v : {&main_}) {
        if (v->device_source != 0) {
            device.ReleaseSource(v->device_source);
            v->device_source = 0;
        }
        v->started_on_device = false;
    }
    for (Voice& v : one_shots_) {
        if (v.device_source != 0) {
            device.ReleaseSource(v.device_source);
            v.device_source = 0;
        }
        v.started_on_device = false;
    }
}

// Order matters: motion and gain come first, then the voices advance, and only then are they
// driven, so a voice that ended in this step is not started on the device again.
void AudioSource::Tick(float real_delta_time)
{
    const AudioListener* listener = AudioListener::Active();
    const Vector3 position = GetTransform().Position();
    const Vector3 velocity =
        has_last_position_ && real_delta_time > 0.0f ? (position - last_position_) / real_delta_time : Vector3::zero;
    last_position_ = position;
    has_last_position_ = true;

    // gain: volume, roll-off blended by the 3D share, the listener's volume; nothing is heard without a listener
    const float blend = Mathf::Clamp01(spatial_blend);
    Vector3 direction = Vector3::forward;
    float rolloff = 1.0f;
    float doppler = 1.0f;
    if (listener != nullptr) {
        const Vector3 ear = listener->GetTransform().Position();
        const Vector3 offset = position - ear;
        const float distance = offset.Magnitude();
        rolloff = RolloffAt(distance);
        // At the listener's own position there is no direction to compute, so the sound stays
        // straight ahead without doppler.
        if (distance > 1e-4f) {
            const Vector3 local = listener->GetTransform().InverseTransformDirection(offset).Normalized();
            // A blend of 0 places the sound straight ahead and 1 at its true direction, with a
            // turn in between.
            direction = Vector3::Slerp(Vector3::forward, local, blend).Normalized();
            const float shift_scale = doppler_level * blend;
            if (shift_scale > 0.0f) {
                // positive towards the other party
                const Vector3 to_listener = offset * (-1.0f / distance);
                const float source_speed = Vector3::Dot(velocity, to_listener) * shift_scale;
                const float listener_speed = -Vector3::Dot(listener->Velocity(), to_listener) * shift_scale;
                // A source approaching a still listener at 34.3 m/s gives 343 / 308.7, about 1.11.
                // The floor of 1 keeps the divisor positive at or above the speed of sound.
                const float shift = (kSpeedOfSound + listener_speed) / std::max(kSpeedOfSound - source_speed, 1.0f);
                doppler = std::clamp(shift, kMinDoppler, kMaxDoppler);
            }
        }
    }
    const float listener_volume = ignore_listener_volume ? 1.0f : Mathf::Clamp01(AudioListener::volume);
    // With volume 0.8, blend 0.5, roll-off 0.25 and full listener volume, the gain is 0.8 * 0.625
    // = 0.5.
    const float gain = listener == nullptr || mute
                           ? 0.0f
                           : std::max(0.0f, volume) * Mathf::Lerp(1.0f, rolloff, blend) * listener_volume;
    const float voice_pitch = std::clamp(pitch * doppler, kMinPitch, kMaxPitch);
    last_gain_ = gain;
    last_pitch_ = voice_pitch;

    const bool frozen = paused_ || (AudioListener::pause && !ignore_listener_pause);
    detail::AudioDevice& device = detail::AudioDevice::Get();
    // Runs for frozen voices too, so their gain and direction stay current. Pausing comes after
    // Play, which would otherwise leave a newly started voice sounding.
    const auto drive = [&](Voice& voice, bool looping) {
        if (!voice.playing || voice.delay > 0.0f) {
            return;
        }
        if (voice.device_source == 0 && device.IsOpen()) {
            voice.device_source = detail::AcquireDeviceSource(*this);
        }
        if (voice.device_source == 0) {
            return; // no device voice: the sound runs silently
        }
        if (!voice.started_on_device) {
            device.Play(voice.device_source, voice.clip->DeviceBuffer(), looping, voice.time);
            voice.started_on_device = true;
        }
        device.Update(voice.device_source, gain * voice.volume_scale, voice_pitch, direction, looping);
        if (frozen) {
            device.Pause(voice.device_source);
        } else {
            device.Resume(voice.device_source);
        }
    };

    if (!frozen) {
        // The clip's time runs at the pitch that is heard, doppler included, which keeps silent
        // voices in step with audible ones.
        const float step = real_delta_time * voice_pitch;
        if (main_.playing) {
            if (main_.delay > 0.0f) {
                main_.delay -= real_delta_time;
                if (main_.delay <= 0.0f) {
                    main_.delay = 0.0f;
                }
            } else {
                Advance(main_, step, loop);
            }
        }
        for (Voice& v : one_shots_) {
            if (v.playing) {
                Advance(v, step, false);
            }
        }
        std::erase_if(one_shots_, [](const Voice& v) { return !v.playing; });
    }
    drive(main_, loop);
    for (Voice& v : one_shots_) {
        drive(v, false);
    }
}

// Device sources are handed out here so that a more important sound can take one from a less important one.
struct AudioSourceAccess
{
    // One-shots give way before the main voice, the oldest first. The handle goes straight to the
    // asker without passing through the free list, and the voice that lost it keeps playing
    // silently.
    static unsigned TakeFrom(AudioSource& owner)
    {
        detail::AudioDevice& device = detail::AudioDevice::Get();
        const auto take = [&device](AudioSource::Voice& v) {
            const unsigned s = v.device_source;
            device.Stop(s);
            v.device_source = 0;
            v.started_on_device = false;
            return s;
        };
        for (auto& v : owner.one_shots_) {
            if (v.device_source != 0) {
                return take(v);
            }
        }
        return owner.main_.device_source != 0 ? take(owner.main_) : 0u;
    }
    static bool HoldsDeviceSource(const AudioSource& s)
    {
        if (s.main_.device_source != 0) {
            return true;
        }
        return std::any_of(s.one_shots_.begin(), s.one_shots_.end(),
                           [](const AudioSource::Voice& v) { return v.device_source != 0; });
    }
};

namespace detail {

// A higher priority number means less important, and equals never take from each other. An asker
// at 128 facing holders at 128, 200 and 256 takes from the one at 256.
unsigned AcquireDeviceSource(const AudioSource& asker)
{
    if (const unsigned free = AudioDevice::Get().AcquireSource(); free != 0) {
        return free;
    }
    AudioSource* weakest = nullptr;
    for (AudioSource* s : Sources()) {
        if (s == &asker || !AudioSourceAccess::HoldsDeviceSource(*s) || s->priority <= asker.priority) {
            continue;
        }
        if (weakest == nullptr || s->priority > weakest->priority) {
            weakest = s;
        }
    }
    return weakest != nullptr ? AudioSourceAccess::TakeFrom(*weakest) : 0u;
}

} // namespace detail
} // namespace engine
