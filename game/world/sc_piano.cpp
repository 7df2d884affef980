/*
 * Plays pieces for the man at the piano and keeps the other members' copies in step. Local starts
 * and stops pass sync as true and publish the state; a received state comes in through SyncState,
 * which passes false so that it is not sent out again. Update notices the end of a piece and
 * counts the pause, which runs only while a user is set.
 */
#include "world/sc_piano.hpp"

#include "characters/sc_man.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"

namespace TQ {

void SC_Piano::Awake()
{
    SC_Object::Awake();
    audio_source = GetComponent<engine::AudioSource>();
}

void SC_Piano::Use(ClassUse* record, int index, SC_Man* man, ClassUse::EnumState state)
{
    (void)record, (void)index;
    if (state == ClassUse::EnumState::Start) {
        user = man;
        PlayRandomMusic();
    } else {
        // The music stops before the user is cleared, because StopMusic still needs him to reset
        // his animation condition.
        StopMusic(true);
        user = nullptr;
    }
}

void SC_Piano::ResetUse(ClassUse* record, int index, SC_Man* man, ClassUse::EnumState state)
{
    (void)state;
    Use(record, index, man, ClassUse::EnumState::End);
}

void SC_Piano::PlayRandomMusic()
{
    if (random_musics.empty()) {
        for (int i = 0; i < static_cast<int>(musics.size()); ++i) {
            random_musics.push_back(i);
        }
    }
    if (random_musics.empty()) {
        return;
    }
    const int drawn = engine::Random::Range(0, static_cast<int>(random_musics.size()));
    // The draw is a position in the remaining list, not a piece number: with 0 and 2 left,
    // position 1 gives piece 2.
    const int piece = random_musics[static_cast<std::size_t>(drawn)];
    random_musics.erase(random_musics.begin() + drawn);
    PlayMusic(piece, true);
}

void SC_Piano::PlayMusic(int index, bool sync)
{
    engine::AudioSource* source = audio_source.Get();
    // A piece that is already playing is left alone, so receiving the same state twice does not
    // restart it.
    if (source == nullptr || index < 0 || index >= static_cast<int>(musics.size()) ||
        (isPlaying && current_music == index)) {
        return;
    }
    play = isPlaying = true;
    current_music = index;
    next_music_timer = 0.0f;
    if (SC_Man* man = user.Get()) {
        man->SetAnimCondition(1);
    }
    const ClassAudioClip& piece = musics[static_cast<std::size_t>(index)];
    source->SetClip(piece.Clip());
    source->volume = piece.volume;
    source->Play();
    // Published last, since the state text is built from current_music, which must already hold
    // the new piece.
    if (sync) {
        SyncChangeState();
    }
}

void SC_Piano::StopMusic(bool sync)
{
    play = isPlaying = false;
    current_music = -1;
    if (SC_Man* man = user.Get()) {
        man->SetAnimCondition(0);
    }
    if (engine::AudioSource* source = audio_source.Get()) {
        source->Stop();
        if (sync) {
            SyncChangeState();
        }
    }
}

void SC_Piano::Update()
{
    const engine::AudioSource* source = audio_source.Get();
    if (source == nullptr) {
        return;
    }
    // The flag still set over a silent source means the piece ran out; stopping clears it, so the
    // pause starts counting in this same frame.
    if (isPlaying && !source->IsPlaying()) {
        StopMusic(true);
    }
    if (user.Get() != nullptr && !isPlaying) {
        next_music_timer += engine::Time::delta_time;
        if (next_music_timer > static_cast<float>(music_interval)) {
            next_music_timer = 0.0f;
            PlayRandomMusic();
        }
    }
}

void SC_Piano::SyncState(int index, int value, SC_Object_Sync::StateOut* out)
{
    (void)index;
    if (out != nullptr) {
        // Silence, held as -1, becomes 0, and piece 2 travels as 3; the playing branch below takes
        // the 1 off again.
        out->state = current_music + 1;
        return;
    }
    if (value <= 0) {
        StopMusic(false);
    } else if (value <= static_cast<int>(musics.size())) {
        PlayMusic(value - 1, false);
    }
}

} // namespace TQ
