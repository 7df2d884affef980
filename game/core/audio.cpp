/*
 * Routes one-shot sound requests to pooled emitters. The static forms look up Instance, fill in
 * default range, doppler and position, and hand over to PlaySound; a nonzero delay makes a detour
 * through a coroutine that re-enters PlaySound with delay 0. ChooseSound then takes an emitter
 * from inactive_sounds, or creates one, and lists it in active_sounds. AddInactive closes the
 * cycle: until it is called for an emitter, that emitter is not reused and the pool grows instead.
 */
#include "core/audio.hpp"

#include <algorithm>

#include "core/core_texts.hpp"
#include "core/modules/addressables_loader.hpp"
#include "core/sc_sound.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/core/object.hpp"
#include "engine/core/random.hpp"
#include "engine/core/routine.hpp"

namespace TQ {

namespace {

std::shared_ptr<engine::AudioClip> LoadClip(const engine::AssetReference& clip)
{
    return M_Addressables::AddressablesLoader::LoadSync<engine::AudioClip>(clip);
}

// waits, then plays through the pool; the routine belongs to the Audio object and ends with its scene
engine::Routine DelayedPlay(Audio* audio, std::shared_ptr<engine::AudioClip> clip, float volume,
                            engine::Vector3 position, int range, int doppler_level, float delay)
{
    // The parameters are held by value because the routine outlives the call that started it;
    // references to the caller's clip or position could dangle after this wait.
    co_await engine::WaitForSeconds{delay};
    // The zero delay selects the immediate branch of PlaySound; passing the original delay on
    // would start another wait each time and never play.
    audio->PlaySound(clip, volume, position, range, doppler_level, 0.0f);
}

} // namespace

void Audio::Awake()
{
    Instance = this;
}

void Audio::OnDestroy()
{
    // When another Audio has already published itself, its entry must survive the destruction of
    // this one.
    if (Instance.Get() == this) {
        Instance = nullptr;
    }
}

// static entry points

void Audio::Play(const std::shared_ptr<engine::AudioClip>& clip, float volume, float delay)
{
    if (Audio* audio = Instance.Get()) {
        audio->PlaySound(clip, volume, engine::Vector3::zero, kDefaultRange, kDefaultDoppler, delay);
    }
}

void Audio::Play(const std::shared_ptr<engine::AudioClip>& clip, const engine::Vector3& position, float volume,
                 float delay)
{
    if (Audio* audio = Instance.Get()) {
        audio->PlaySound(clip, volume, position, kDefaultRange, kDefaultDoppler, delay);
    }
}

void Audio::Play(const ClassAudioClip& clip, float delay)
{
    if (Audio* audio = Instance.Get()) {
        audio->PlaySound(clip, engine::Vector3::zero, kDefaultRange, kDefaultDoppler, delay, 1.0f);
    }
}

void Audio::Play(const ClassAudioClip& clip, const engine::Vector3& position, int range, float delay, float volume)
{
    // this form plays at once: its delay argument is not used
    (void)delay;
    if (Audio* audio = Instance.Get()) {
        audio->PlaySound(clip, position, range, kDefaultDoppler, 0.0f, volume);
    }
}

void Audio::PlayRandom(const ClassAudioClips& clips, float delay)
{
    PlayRandom(clips, engine::Vector3::zero, kDefaultRange, delay, 1.0f);
}

void Audio::PlayRandom(const ClassAudioClips& clips, const engine::Vector3& position, int range, float delay,
                       float volume)
{
    Audio* audio = Instance.Get();
    // An empty set has to leave before the draw, as no index into it would be valid.
    if (audio == nullptr || clips.clips.empty()) {
        return;
    }
    const int index = engine::Random::Index(static_cast<int>(clips.clips.size()));
    // The volumes multiply: a set at 0.5 played with volume 0.8 sounds at 0.4.
    audio->PlaySound(LoadClip(clips.clips[static_cast<std::size_t>(index)]), clips.volume * volume, position, range,
                     kDefaultDoppler, delay);
}

void Audio::PlayRandom(const std::vector<ClassAudioClip>& clips, float delay)
{
    PlayRandom(clips, engine::Vector3::zero, kDefaultRange, kDefaultDoppler, delay);
}

void Audio::PlayRandom(const std::vector<ClassAudioClip>& clips, const engine::Vector3& position, int range,
                       int doppler_level, float delay)
{
    Audio* audio = Instance.Get();
    if (audio == nullptr || clips.empty()) {
        return;
    }
    const ClassAudioClip& clip = clips[static_cast<std::size_t>(engine::Random::Index(static_cast<int>(clips.size())))];
    audio->PlaySound(clip, position, range, doppler_level, delay, 1.0f);
}

// instance operations

void Audio::PlaySound(const std::shared_ptr<engine::AudioClip>& clip, float volume, const engine::Vector3& position,
                      int range, int doppler_level, float delay)
{
    // The emitter is chosen after the wait, so a pending sound occupies none. The coroutine runs
    // on this component.
    if (delay != 0.0f) {
        StartCoroutine(DelayedPlay(this, clip, volume, position, range, doppler_level, delay));
        return;
    }
    if (SC_Sound* sound = ChooseSound()) {
        sound->Play(clip, volume, position, range, doppler_level);
    }
}

void Audio::PlaySound(const ClassAudioClip& clip, const engine::Vector3& position, int range, int doppler_level,
                      float delay, float volume)
{
    // Loading happens at the request, even for a delayed sound, so the wait starts with the clip
    // already in hand.
    PlaySound(LoadClip(clip.clip), clip.volume * volume, position, range, doppler_level, delay);
}

SC_Sound* Audio::ChooseSound()
{
    SC_Sound* sound = nullptr;
    // Entries whose emitter no longer exists yield null and are discarded on the way. With {gone,
    // A, B} the first two entries are removed, A is returned and B stays free.
    while (!inactive_sounds.empty() && sound == nullptr) {
        sound = inactive_sounds.front().Get();
        inactive_sounds.erase(inactive_sounds.begin());
    }
    if (sound == nullptr) {
        sound = CreateSound();
    }
    active_sounds.emplace_back(sound);
    return sound;
}

SC_Sound* Audio::CreateSound()
{
    engine::Object* object = engine::Object::Create(std::string(CoreTexts::kSoundObjectName), GetTransform());
    SC_Sound* sound = object->AddComponent<SC_Sound>();
    // Load runs once per emitter, before its first Play; reuse through ChooseSound does not repeat
    // it.
    sound->Load(Curve_3D);
    return sound;
}

void Audio::AddInactive(SC_Sound* sound)
{
    if (sound == nullptr) {
        return;
    }
    // The same pass drops references to emitters that no longer exist, so they don't pile up in
    // the active list.
    std::erase_if(active_sounds,
                  [sound](const engine::Ref<SC_Sound>& held) { return held.Get() == sound || held.Get() == nullptr; });
    // Handing back the same emitter twice must not list it twice, or ChooseSound could give it to
    // two sounds at once.
    const bool pooled = std::any_of(inactive_sounds.begin(), inactive_sounds.end(),
                                    [sound](const engine::Ref<SC_Sound>& held) { return held.Get() == sound; });
    if (!pooled) {
        inactive_sounds.emplace_back(sound);
    }
}

} // namespace TQ
