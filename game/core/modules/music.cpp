/*
 * Plays background music from collections of clips, one clip at a time. A request passes through
 * PlayCollection, which draws a clip from the shuffle bag, and then either starts it at once or
 * stores it in next_clip. Update sees that next_clip differs from current_clip, lowers the
 * source's volume and starts the waiting clip once it is silent. Awake must claim Instance before
 * Start runs, since Start does nothing on a component that is not the surviving player.
 */
#include "core/modules/music.hpp"

#include <algorithm>

#include "core/modules/addressables_loader.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/object.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"

namespace M_Music {

namespace {
// below this volume a fading clip has faded out
constexpr float kSilentVolume = 0.01f;
} // namespace

void Music::Awake()
{
    Music* existing = Instance.Get();
    if (existing != nullptr && existing != this) {
        // the surviving player stays; a second one from a later scene removes its object
        engine::Destroy(&GetObject());
        // Instance and audio_source stay untouched here, so Start and OnDestroy of this component
        // leave the survivor alone.
        return;
    }
    Instance = this;
    audio_source = GetComponent<engine::AudioSource>();
    if (GetObject().Parent() == nullptr) {
        engine::SceneManager::DontDestroyOnLoad(&GetObject());
    }
}

void Music::Start()
{
    if (Instance.Get() != this) {
        return;
    }
    // The restart flag matters here: collection begins at 0, so a scene that uses collection 0
    // would otherwise count as already playing and stay silent.
    PlayCollection(GetSceneCollection(), true, true);
    scene_loaded_subscription_ = engine::SceneManager::scene_loaded.Subscribe(
        [this](engine::Scene&, engine::LoadSceneMode) { OnSceneLoaded(); });
}

void Music::OnDestroy()
{
    // The subscribed lambda holds this, so it has to be removed before the component is gone.
    if (scene_loaded_subscription_ != 0) {
        engine::SceneManager::scene_loaded.Unsubscribe(scene_loaded_subscription_);
        scene_loaded_subscription_ = 0;
    }
    if (Instance.Get() == this) {
        Instance = nullptr;
    }
}

void Music::OnSceneLoaded()
{
    // Without restart, a new scene that shares the current collection lets the running clip go on.
    PlayCollection(GetSceneCollection(), true, false);
}

void Music::Update()
{
    engine::AudioSource* source = audio_source.Get();
    if (IsFading()) {
        if (source == nullptr) {
            PlayClip(next_clip);
            return;
        }
        // The fade is linear: from 0.25 at a speed of 1 per second the volume drops below 0.01
        // after about 0.24 seconds. The clip's remaining time does not count down meanwhile.
        source->volume =
            engine::Mathf::MoveTowards(source->volume, 0.0f, volume_change_speed * engine::Time::delta_time);
        if (source->volume < kSilentVolume) {
            PlayClip(next_clip);
        }
        return;
    }
    if (!current_clip.IsNone()) {
        time -= engine::Time::delta_time;
        if (time <= 0.0f) {
            // Time is up, so another clip of the same collection is drawn. If the draw gives the
            // current clip again, as with a collection of one, it restarts at once without a fade.
            PlayCollection(collection, true, true);
        }
    }
}

void Music::Play(int collection_index, bool smoothly)
{
    if (Music* music = Instance.Get()) {
        music->PlayCollection(collection_index, smoothly, true);
    }
}

void Music::PlayCollection(int collection_index, bool smoothly, bool restart)
{
    if (!restart && collection_index == collection) {
        return;
    }
    if (collection_index < 0 || collection_index >= static_cast<int>(collections.size()) ||
        collections[static_cast<std::size_t>(collection_index)].clips.empty()) {
        // a collection without clips is never made current: the music goes on as it is
        return;
    }
    collection = collection_index;
    PlayClip(GetRandomClip(collection_index), smoothly);
}

void Music::PlayClip(const ClipRef& clip, bool smoothly)
{
    // During a fade, asking for the clip that is still current ends the fade and restarts that
    // clip.
    if (!smoothly || clip == current_clip) {
        PlayClip(clip);
        return;
    }
    next_clip = clip;
}

void Music::PlayClip(const ClipRef& clip)
{
    // Making both references equal ends a fade. The argument may be next_clip itself, as in
    // Update, so the entry is looked up before either is reset to none.
    current_clip = clip;
    next_clip = clip;
    const ClassClip* entry = Clip(clip);
    if (entry == nullptr) {
        current_clip = {};
        next_clip = {};
        return;
    }
    const std::shared_ptr<engine::AudioClip> audio_clip =
        M_Addressables::AddressablesLoader::LoadSync<engine::AudioClip>(entry->clip);
    current_volume = entry->volume;
    time = entry->time > 0.0f ? entry->time : (audio_clip ? audio_clip->Length() : 0.0f);
    if (engine::AudioSource* source = audio_source.Get()) {
        source->SetClip(audio_clip);
        // The player's volume scales the clip's own: 0.5 and 0.5 give 0.25. This also undoes the
        // lowering left by a fade.
        source->volume = volume * current_volume;
        source->Play();
    }
}

Music::ClipRef Music::GetRandomClip(int collection_index)
{
    if (collection_index < 0 || collection_index >= static_cast<int>(collections.size())) {
        return {};
    }
    ClassCollection& music = collections[static_cast<std::size_t>(collection_index)];
    if (music.clips.empty()) {
        return {};
    }
    // With three clips the bag is 0, 1, 2; drawing position 1 plays clip 1 and leaves 0, 2, so
    // position 1 then means clip 2. A fresh bag may begin with the clip that was played last.
    if (music.random_clips.empty()) {
        for (int i = 0; i < static_cast<int>(music.clips.size()); ++i) {
            music.random_clips.push_back(i);
        }
    }
    const int drawn = engine::Random::Index(static_cast<int>(music.random_clips.size()));
    const int clip = music.random_clips[static_cast<std::size_t>(drawn)];
    music.random_clips.erase(music.random_clips.begin() + drawn);
    return {collection_index, clip};
}

int Music::GetSceneCollection() const
{
    const engine::Scene* scene = engine::SceneManager::GetActiveScene();
    if (scene == nullptr) {
        return collection;
    }
    const int build_index = scene->BuildIndex();
    for (int i = 0; i < static_cast<int>(collections.size()); ++i) {
        const std::vector<int>& scenes = collections[static_cast<std::size_t>(i)].scenes;
        if (std::find(scenes.begin(), scenes.end(), build_index) != scenes.end()) {
            return i;
        }
    }
    // A scene that no collection lists keeps the current collection.
    return collection;
}

void Music::SetVolume(float value)
{
    volume = value;
    // During a fade the source is left alone, or the fade would jump back up; PlayClip applies the
    // new value when the next clip starts.
    if (!IsFading()) {
        if (engine::AudioSource* source = audio_source.Get()) {
            source->volume = current_volume * value;
        }
    }
}

const Music::ClassClip* Music::Clip(const ClipRef& clip) const
{
    // IsNone has ruled out negative indices, so the upper bounds are what remains to be checked.
    if (clip.IsNone() || clip.collection >= static_cast<int>(collections.size())) {
        return nullptr;
    }
    const ClassCollection& music = collections[static_cast<std::size_t>(clip.collection)];
    if (clip.clip >= static_cast<int>(music.clips.size())) {
        return nullptr;
    }
    return &music.clips[static_cast<std::size_t>(clip.clip)];
}

} // namespace M_Music
