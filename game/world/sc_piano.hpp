#pragma once
// SC_Piano: plays random pieces while a man sits at it, each piece once before any repeats, with a pause between
// pieces; the piece playing travels as the object's sync state. Per scene.

#include <vector>

#include "core/class_audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "world/class_use.hpp"
#include "world/sc_object_sync.hpp"

namespace TQ {

class SC_Piano : public SC_Object
{
    KV_COMPONENT(SC_Piano, SC_Object)
    KV_METHODS(KV_METHOD_AS(Use, void(ClassUse*, int, SC_Man*, ClassUse::EnumState)),
               KV_METHOD_AS(ResetUse, void(ClassUse*, int, SC_Man*, ClassUse::EnumState)), KV_METHOD(SyncState))

public:
    // seconds between pieces
    int music_interval = 30;
    std::vector<ClassAudioClip> musics;
    // the sound source of the same object, found when it is created
    engine::Ref<engine::AudioSource> audio_source;
    engine::Ref<SC_Man> user;
    // set together with isPlaying; nothing reads it
    bool play = false;
    bool isPlaying = false;
    int current_music = -1;
    float next_music_timer = 0.0f;
    // the pieces not yet played in the current shuffle
    std::vector<int> random_musics;

    KV_FIELDS(SC_Piano, music_interval, musics)

    void Awake() override;
    void Update() override;
    // Start: the man sits down and a piece starts; End: the music stops and he leaves
    void Use(ClassUse* record, int index, SC_Man* man, ClassUse::EnumState state);
    void ResetUse(ClassUse* record, int index, SC_Man* man, ClassUse::EnumState state);
    void PlayRandomMusic();
    void PlayMusic(int index, bool sync);
    void StopMusic(bool sync);
    // asked, it reports the piece + 1 (0 silent); given 0 or less it stops, 1 .. pieces plays that piece
    void SyncState(int index, int value, SC_Object_Sync::StateOut* out);
};

} // namespace TQ
