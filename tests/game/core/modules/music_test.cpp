/*
 * Drives a music player frame by frame on silent wav files with no audio output. The player picks
 * a collection from the active scene or from a static Play call, draws a clip from it and fades
 * over to it, while its instance survives scene loads. Tests build a player through MakePlayer,
 * step frames to pass or catch a fade, and read the player's state and the volume of its audio
 * source. The content root, asset loaders, build list and first scene have to be set up before a
 * player is made.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/modules/addressables_loader.hpp"
#include "core/modules/music.hpp"
#include "core/register_core.hpp"
#include "engine/assets/resources.hpp"
#include "engine/audio/audio.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/scene.hpp"
#include "tests/game/core/wav_fixture.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using M_Music::Music;

// Scenes 0 and 1 play collection 0 (towns), scene 2 collection 1 (the chase); scene 3 is listed by none.
class MusicPlayer : public kvtest::EngineTest
{
protected:
    void SetUp() override
    {
        kvtest::EngineTest::SetUp();
        engine::AudioSystem::Install(engine::AudioOutput::None);
        previous_root_ = engine::Resources::ContentRoot();
        folder_.Write("Resources/Music/long.wav", kvtest::SilentWav(60.0f, 1000));
        folder_.Write("Resources/Music/short.wav", kvtest::SilentWav(5.0f, 1000));
        engine::Resources::SetContentRoot(folder_.Path());
        TQ::RegisterCoreAssetLoaders();
        M_Addressables::AddressablesLoader::ResetCache();
        // The position in this list is the scene number that the collections name, so reordering
        // it changes which collection a scene plays.
        engine::SceneManager::SetBuildList({"Town_A", "Town_B", "Chase", "Unlisted"});
        for (const char* name : {"Town_A", "Town_B", "Chase", "Unlisted"}) {
            engine::SceneManager::RegisterBuilder(name, [](engine::Scene&) {});
        }
        engine::SceneManager::LoadScene("Town_A");
        // Clears the static instance, since a new player removes itself when another one already
        // holds that place.
        Music::Instance = nullptr;
    }
    void TearDown() override
    {
        M_Addressables::AddressablesLoader::ReleaseAll();
        engine::Resources::SetContentRoot(previous_root_);
        kvtest::EngineTest::TearDown();
    }

    // All clips share one file, so tests tell them apart by index and not by sound. A positive
    // time replaces the clip once that many seconds are up.
    static Music::ClassCollection Collection(std::vector<int> scenes, int clips, float time = 0)
    {
        Music::ClassCollection collection;
        collection.scenes = std::move(scenes);
        for (int i = 0; i < clips; ++i) {
            Music::ClassClip clip;
            clip.clip.key = "Music/long.wav";
            clip.time = time;
            collection.clips.push_back(clip);
        }
        return collection;
    }

    Music* MakePlayer(std::vector<Music::ClassCollection> collections)
    {
        // The batch stays open until the return, so the audio source and the collections are in
        // place when it closes.
        engine::CreationBatch batch;
        engine::Object* object = engine::Object::Create("Music");
        // Refers to the source of the player made last; a second call overwrites it.
        source_ = object->AddComponent<engine::AudioSource>();
        Music* music = object->AddComponent<Music>();
        music->collections = std::move(collections);
        return music;
    }

    kvtest::TempDir folder_;
    std::filesystem::path previous_root_;
    engine::AudioSource* source_ = nullptr;
};

TEST_F(MusicPlayer, Every_clip_of_a_collection_plays_once_before_any_repeats)
{
    Music* music = MakePlayer({Collection({0}, 3)});
    for (int pass = 0; pass < 3; ++pass) {
        // Three draws fill a set of three only if none repeats. Three passes show that the draw
        // starts over once a collection is used up.
        std::set<int> seen;
        for (int i = 0; i < 3; ++i) {
            seen.insert(music->GetRandomClip(0).clip);
        }
        EXPECT_EQ(seen, (std::set<int>{0, 1, 2})) << "pass " << pass;
    }
    EXPECT_TRUE(music->GetRandomClip(5).IsNone());
}

TEST_F(MusicPlayer, It_starts_with_the_scene_collection_and_survives_scene_loads)
{
    Music* music = MakePlayer({Collection({0, 1}, 2), Collection({2}, 2)});
    // At 0.02 s a frame this is 1.6 s, longer than the longest fade of one second.
    Frames(80);
    EXPECT_EQ(music->collection, 0);
    EXPECT_FALSE(music->IsFading());
    // Once the fade is over, the source in this setup sits at half the player's volume.
    EXPECT_FLOAT_EQ(source_->volume, music->volume * 0.5f);
    const Music::ClipRef playing = music->current_clip;

    engine::SceneManager::LoadScene("Town_B");
    Frames(2);
    ASSERT_EQ(Music::Instance.Get(), music) << "kept across loads";
    EXPECT_EQ(music->current_clip, playing) << "a scene of the same collection does not interrupt";
    EXPECT_FALSE(music->IsFading());

    engine::SceneManager::LoadScene("Unlisted");
    Frames(2);
    EXPECT_EQ(music->collection, 0) << "a scene listed by no collection keeps the current one";

    engine::SceneManager::LoadScene("Chase");
    // One frame is enough to start the fade but not to end it; the 50 frames below add the full
    // second.
    Frames(1);
    EXPECT_EQ(music->collection, 1);
    EXPECT_TRUE(music->IsFading());
    Frames(50);
    EXPECT_FALSE(music->IsFading()) << "the fade takes at most a second";
    EXPECT_EQ(music->current_clip.collection, 1);
}

TEST_F(MusicPlayer, A_clip_with_its_own_time_is_replaced_when_the_time_is_up)
{
    Music* music = MakePlayer({Collection({0}, 1, 30.0f)});
    Frames(60);
    ASSERT_FALSE(music->IsFading());
    // 30 - 1.2 + 1 gives 29.8, leaving room for a first fade of up to a second; with the
    // tolerance, 28.8 to 30.8 passes.
    EXPECT_NEAR(music->time, 30.0f - 0.02f * 60 + 1.0f, 1.0f);
    // Another 30 s brings the total to 31.2 s, past the clip's 30 s, so a time above 25 can only
    // come from a restart.
    Frames(1500);
    // the only clip is drawn again and restarts at once
    EXPECT_GT(music->time, 25.0f);
    EXPECT_EQ(music->current_clip.clip, 0);
}

TEST_F(MusicPlayer, Becoming_wanted_draws_a_new_clip_even_in_the_same_collection)
{
    Music* music = MakePlayer({Collection({0}, 1), Collection({2}, 2)});
    Frames(60);
    // The active scene belongs to collection 0, so the switch comes from this call and not from a
    // scene load.
    Music::Play(1, true);
    EXPECT_EQ(music->collection, 1);
    EXPECT_TRUE(music->IsFading());
    Frames(60);
    const Music::ClipRef first = music->current_clip;
    Music::Play(1, true);
    EXPECT_TRUE(music->IsFading()) << "the other clip of collection 1 fades in";
    // During a fade the incoming clip is in next_clip. With two clips and no repeats until both
    // are used, the second draw must differ from the first, so the check does not depend on luck.
    EXPECT_NE(music->next_clip, first);
}

TEST_F(MusicPlayer, A_volume_change_during_a_fade_applies_to_the_next_clip)
{
    Music* music = MakePlayer({Collection({0}, 1), Collection({2}, 1)});
    Frames(60);
    Music::Play(1, true);
    Frames(5);
    // Five frames are 0.1 s, so the fade is still running. The new volume must not make the source
    // jump now; it shows after the fade as 1.0 * 0.5.
    const float fading = source_->volume;
    music->SetVolume(1.0f);
    EXPECT_FLOAT_EQ(source_->volume, fading);
    Frames(60);
    EXPECT_FLOAT_EQ(source_->volume, 1.0f * 0.5f);
    music->SetVolume(0.2f);
    // With no fade running the change reaches the source at once, without a frame.
    EXPECT_FLOAT_EQ(source_->volume, 0.2f * 0.5f);
}

TEST_F(MusicPlayer, A_second_player_removes_itself)
{
    Music* first = MakePlayer({Collection({0}, 1)});
    MakePlayer({Collection({0}, 1)});
    Frames(1);
    // The player that came first keeps its place, and the newcomer is the one removed.
    EXPECT_EQ(Music::Instance.Get(), first);
    EXPECT_EQ(engine::Object::FindObjectsOfType<Music>().size(), 1u);
}

TEST_F(MusicPlayer, A_collection_without_clips_never_becomes_current)
{
    Music* music = MakePlayer({Collection({0}, 1), Collection({2}, 0)});
    Frames(60);
    // The request is dropped before collection or fade state changes, so the current music plays
    // on.
    Music::Play(1, true);
    EXPECT_EQ(music->collection, 0);
    EXPECT_FALSE(music->IsFading());
}

} // namespace
