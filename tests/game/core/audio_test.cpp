/*
 * Checks how sounds are started, placed, pooled, delayed, repeated and faded, with the audio
 * system installed without an output. The fixture points the content root at a temporary folder
 * holding one silent half-second file and creates the Audio object. The tests then start sounds
 * through Audio's static functions or a sound component, advance frames and read the emitter lists
 * and the sources' state. A frame is 0.02 s, so the frame counts stand for times and must change
 * together with the clip lengths and delays.
 */
#include <gtest/gtest.h>

#include "core/audio.hpp"
#include "core/modules/addressables_loader.hpp"
#include "core/register_core.hpp"
#include "core/sc_sound.hpp"
#include "core/sc_sound_area.hpp"
#include "core/sc_sound_point.hpp"
#include "engine/assets/resources.hpp"
#include "engine/assets/template.hpp"
#include "engine/audio/audio.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "tests/game/core/wav_fixture.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using TQ::Audio;

class Sound : public kvtest::EngineTest
{
protected:
    void SetUp() override
    {
        kvtest::EngineTest::SetUp();
        engine::AudioSystem::Install(engine::AudioOutput::None);
        // The old root is saved before it is replaced, because TearDown has to put it back for the
        // tests that follow.
        previous_root_ = engine::Resources::ContentRoot();
        folder_.Write("Resources/Sounds/half.wav", kvtest::SilentWav(0.5f));
        engine::Resources::SetContentRoot(folder_.Path());
        TQ::RegisterCoreAssetLoaders();
        // Drops what the loader may have cached under another content root before this fixture's
        // file is requested.
        M_Addressables::AddressablesLoader::ResetCache();
        audio_ = engine::Object::Create("Audio")->AddComponent<Audio>();
    }
    void TearDown() override
    {
        M_Addressables::AddressablesLoader::ReleaseAll();
        engine::Resources::SetContentRoot(previous_root_);
        kvtest::EngineTest::TearDown();
    }

    // Emitters are children of the Audio object, so this counts busy and idle ones together,
    // unlike ActiveCount and InactiveCount.
    int Emitters() const { return audio_->GetTransform().ChildCount(); }

    static std::shared_ptr<engine::AudioClip> Clip(float seconds)
    {
        // Mono at 8000 samples a second: half a second gives 4000 samples.
        return engine::AudioClip::Create("clip", static_cast<int>(seconds * 8000), 1, 8000);
    }

    kvtest::TempDir folder_;
    std::filesystem::path previous_root_;
    Audio* audio_ = nullptr;
};

TEST_F(Sound, A_sound_at_the_origin_plays_in_2D_and_elsewhere_in_3D)
{
    Audio::Play(Clip(1), engine::Vector3::zero, 0.5f, 0.0f);
    // A single millimetre off the origin already counts as elsewhere, so only the exact zero
    // vector means 2D.
    Audio::Play(Clip(1), engine::Vector3(0, 0, 0.001f), 0.5f, 0.0f);
    ASSERT_EQ(audio_->ActiveCount(), 2);
    const auto* flat = audio_->active_sounds[0]->audio_source.Get();
    const auto* spatial = audio_->active_sounds[1]->audio_source.Get();
    EXPECT_FLOAT_EQ(flat->spatial_blend, 0);
    EXPECT_FLOAT_EQ(spatial->spatial_blend, 1);
    EXPECT_FLOAT_EQ(spatial->volume, 0.5f);
    EXPECT_TRUE(spatial->IsPlaying());
    EXPECT_EQ(audio_->active_sounds[0]->GetObject().Name(), "Sound");
}

TEST_F(Sound, The_distance_curve_of_3D_sounds_comes_from_the_scene_data)
{
    TQ::RegisterCoreComponents();
    // The fixture's Audio is removed at once, so that the one built from the scene data below is
    // the instance that plays.
    engine::DestroyImmediate(&audio_->GetObject());
    // full volume to a third of the range, then down to nothing at the range
    const auto scene = engine::Template::Parse(engine::Json::parse(R"({"objects": [
        {"id": 1, "name": "Audio", "components": [{"type": "Audio", "id": 2, "fields": {"Curve_3D": {"keys": [
            {"time": 0, "value": 1, "in_tangent": 0, "out_tangent": 0},
            {"time": 0.333, "value": 1, "in_tangent": 0, "out_tangent": -1.5},
            {"time": 1, "value": 0, "in_tangent": -1.5, "out_tangent": 0}]}}}]}]})"),
                                               "audio.json", nullptr);
    ASSERT_NE(scene, nullptr);
    scene->Build();
    Audio::Play(Clip(1), engine::Vector3(0, 0, 5), 1.0f, 0.0f);
    ASSERT_NE(Audio::Instance.Get(), nullptr);
    ASSERT_EQ(Audio::Instance->ActiveCount(), 1);
    const engine::AudioSource* source = Audio::Instance->active_sounds[0]->audio_source.Get();
    EXPECT_EQ(source->rolloff_mode, engine::AudioRolloffMode::Custom);
    // the default range is 30: a listener 9 m away hears it at full volume, one at 30 m hears nothing
    EXPECT_FLOAT_EQ(source->RolloffAt(9.0f), 1.0f);
    EXPECT_NEAR(source->RolloffAt(30.0f), 0.0f, 1e-6f);
    // 20 m is 0.667 of the range; the curve falls by 1.5 per unit from 1 at 0.333, giving 1 - 1.5
    // * 0.333 = 0.5, while a straight line from the source would give 1 - 20 / 30.
    EXPECT_NEAR(source->RolloffAt(20.0f), 0.5f, 0.01f) << "the linear default would give 1/3";
}

TEST_F(Sound, Emitters_are_pooled_and_reused_once_their_clip_has_played)
{
    for (int i = 0; i < 10; ++i) {
        Audio::Play(Clip(0.5f), engine::Vector3(1, 0, 0), 1.0f, 0.0f);
    }
    EXPECT_EQ(Emitters(), 10);
    // 30 frames are 0.6 s, just past the 0.5 s clips, so every emitter has become free.
    Frames(30);
    EXPECT_EQ(audio_->ActiveCount(), 0);
    EXPECT_EQ(audio_->InactiveCount(), 10);
    for (int i = 0; i < 10; ++i) {
        Audio::Play(Clip(0.5f), engine::Vector3(1, 0, 0), 1.0f, 0.0f);
    }
    EXPECT_EQ(Emitters(), 10) << "no new emitters while free ones exist";
    EXPECT_EQ(audio_->ActiveCount(), 10);
    EXPECT_EQ(audio_->InactiveCount(), 0);
}

TEST_F(Sound, A_delayed_sound_takes_its_emitter_when_the_delay_ends)
{
    TQ::ClassAudioClips set;
    set.clips.push_back(engine::AssetReference{"Sounds/half.wav"});
    Audio::PlayRandom(set, 0.5f);
    // 10 frames are 0.2 s, still inside the delay, so no emitter exists yet. The 16 frames after
    // that reach 0.52 s, when the sound has begun but its half-second clip has not ended.
    Frames(10);
    EXPECT_EQ(Emitters(), 0);
    Frames(16);
    EXPECT_EQ(Emitters(), 1);
    EXPECT_EQ(audio_->ActiveCount(), 1);
}

TEST_F(Sound, Empty_sets_and_a_missing_Audio_play_nothing)
{
    Audio::PlayRandom(TQ::ClassAudioClips(), 0.0f);
    Audio::PlayRandom(std::vector<TQ::ClassAudioClip>(), 0.0f);
    EXPECT_EQ(Emitters(), 0);
    // With the only Audio gone, a call to play must simply return.
    engine::DestroyImmediate(&audio_->GetObject());
    EXPECT_NO_THROW(Audio::Play(Clip(1), 1.0f, 0.0f));
}

TEST_F(Sound, A_looping_point_sound_plays_every_period)
{
    engine::Object* point = engine::Object::Create("Point");
    point->transform.SetPosition(engine::Vector3(5, 0, 0));
    auto* sound = point->AddComponent<TQ::SC_Sound_Point>();
    sound->time = 3;
    sound->loop = true;
    TQ::ClassAudioClip clip;
    clip.clip.key = "Sounds/half.wav";
    sound->sounds.push_back(clip);
    std::vector<int> starts;
    int previous = 0;
    // 500 frames are 10 s, room for the starts at 3, 6 and 9 s but not for a fourth at 12 s.
    for (int frame = 1; frame <= 500; ++frame) {
        Frames(1);
        // A rise in the active count marks a start. This works because the half-second clip ends
        // long before the next period, letting the count fall back in between.
        if (audio_->ActiveCount() > previous) {
            starts.push_back(frame);
        }
        previous = audio_->ActiveCount();
    }
    // 0.02 s frames: 3, 6 and 9 seconds
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_NEAR(starts[0] * 0.02, 3.0, 0.05);
    EXPECT_NEAR(starts[1] * 0.02, 6.0, 0.05);
    EXPECT_NEAR(starts[2] * 0.02, 9.0, 0.05);
}

class SoundArea : public Sound
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, as it installs the audio system and the source below is
        // created after it.
        Sound::SetUp();
        engine::Object* object = engine::Object::Create("Area");
        source_ = object->AddComponent<engine::AudioSource>();
        source_->loop = true;
        // The clip loops and lasts longer than the fades, so the source does not run out while its
        // volume is being checked.
        source_->SetClip(Clip(2));
        area_ = object->AddComponent<TQ::SC_Sound_Area>();
    }

    engine::AudioSource* source_ = nullptr;
    TQ::SC_Sound_Area* area_ = nullptr;
};

TEST_F(SoundArea, A_smooth_start_fades_in_to_its_volume_in_half_a_second)
{
    area_->Play(true);
    EXPECT_FLOAT_EQ(source_->volume, 0);
    Frames(10);
    // The volume rises by 1 per second: 0.2 after 10 frames. After 30 frames it would be 0.6, but
    // it stops at the target of 0.5.
    EXPECT_NEAR(source_->volume, 0.2f, 1e-4);
    Frames(20);
    EXPECT_FLOAT_EQ(source_->volume, 0.5f);
}

TEST_F(SoundArea, A_hard_start_eases_down_and_a_stop_fades_out_then_switches_off)
{
    area_->Play(false);
    EXPECT_FLOAT_EQ(source_->volume, 1);
    Frames(30);
    EXPECT_FLOAT_EQ(source_->volume, 0.5f);
    area_->Stop(true);
    Frames(10);
    // 0.2 s into the fade the source must still be on, since switching it off early would cut the
    // sound; it goes off only once the volume has reached zero.
    EXPECT_TRUE(source_->Enabled());
    Frames(20);
    EXPECT_FALSE(source_->Enabled());
    EXPECT_FLOAT_EQ(source_->volume, 0);
}

} // namespace
