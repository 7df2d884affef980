#pragma once
// M_Music::Music: the background-music player of the module library. One component on an object that survives
// scene changes (a second one destroys its own object), playing on the sound source of its object. The music is
// arranged in collections of clips, each listing the scenes (by build index) it plays in; on every scene load the
// player switches to the new scene's collection with a fade-out, and within a collection it plays the clips in
// shuffled order without repeating one before all have played. The wanted model switches collections directly
// (1 when wanted, 0 when the case is closed) and the options set the volume.

#include <string>
#include <vector>

#include "engine/assets/addressables.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"

namespace engine {
class AudioSource;
} // namespace engine

namespace M_Music {

class Music : public engine::Component
{
    KV_COMPONENT(Music, engine::Component)

public:
    class ClassClip
    {
    public:
        float volume = 0.5f;
        // seconds to play; 0 or less plays the clip's full length
        float time = 0.0f;
        engine::AssetReference clip;

        KV_FIELDS(ClassClip, volume, time, clip)
    };

    class ClassCollection
    {
    public:
        std::string name;
        std::vector<ClassClip> clips;
        // build indices of the scenes that play this collection
        std::vector<int> scenes;
        // the shuffle bag: positions of the clips not yet played in this pass (run time)
        std::vector<int> random_clips;

        KV_FIELDS(ClassCollection, name, clips, scenes)
    };

    // a clip of the player's collections by position; none when either index is negative
    struct ClipRef
    {
        int collection = -1;
        int clip = -1;

        bool IsNone() const { return collection < 0 || clip < 0; }
        bool operator==(const ClipRef&) const = default;
    };

    // the surviving player
    static inline engine::Ref<Music> Instance;

    float volume = 0.5f;
    // volume change per second while fading out
    float volume_change_speed = 1.0f;
    std::vector<ClassCollection> collections;
    engine::Ref<engine::AudioSource> audio_source;
    ClipRef current_clip;
    // the clip to play after the fade-out; equal to current_clip when no fade runs
    ClipRef next_clip;
    int collection = 0;
    // seconds left of the current clip
    float time = 0.0f;
    float current_volume = 0.0f;

    KV_FIELDS(Music, volume, volume_change_speed, collections)

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // switches the surviving player to a collection (nothing without a player)
    static void Play(int collection_index, bool smoothly);
    // nothing when restart is false and the collection is current; otherwise switches and starts one of its clips
    void PlayCollection(int collection_index, bool smoothly, bool restart);
    // starts a clip now
    void PlayClip(const ClipRef& clip);
    // starts a clip now, or after a fade-out when smoothly and it is not the current one
    void PlayClip(const ClipRef& clip, bool smoothly);
    // the next clip of the collection's shuffle bag (refilled when empty); none for a collection without clips
    ClipRef GetRandomClip(int collection_index);
    // the first collection listing the active scene's build index, else the current one
    int GetSceneCollection() const;
    void SetVolume(float value);
    float GetVolume() const { return volume; }

    bool IsFading() const { return !(current_clip == next_clip); }
    const ClassClip* Clip(const ClipRef& clip) const;

private:
    void OnSceneLoaded();

    int scene_loaded_subscription_ = 0;
};

} // namespace M_Music
