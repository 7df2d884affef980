// Barks and voices: a kind speaks its lines in order, repeats the last a few times, falls silent, and keeps its
// cooldown; footsteps sound by the surface walked on.
#include <gtest/gtest.h>

#include <memory>

#include "core/modules/addressables_loader.hpp"
#include "core/sc_sound.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/physics/physic_material.hpp"
#include "tests/game/characters/character_fixture.hpp"

namespace {

using TQ::SC_Man;
using Kind = TQ::SC_Man::EnumInteraction;

const char* const kLines[] = {"Sounds/fs_ground_1.wav", "Sounds/fs_wood_1.wav", "Sounds/fs_grass_1.wav",
                              "Sounds/fs_stone_1.wav", "Sounds/fs_water_1.wav"};

class VoicesTest : public kvtest::CharacterTest
{
protected:
    void SetUp() override
    {
        CharacterTest::SetUp();
        // one distinct clip per voice line, so that a test can tell which line was played
        auto sounds = std::make_shared<TQ::Sounds>();
        TQ::ClassAudioClipsArray voices;
        for (const char* line : kLines) {
            TQ::ClassAudioClips clips;
            clips.clips.push_back({line});
            voices.clips.push_back(clips);
        }
        sounds->voice = {voices, voices};
        // footsteps: only the wood set has a clip
        TQ::ClassAudioClipsArray steps;
        steps.clips.resize(2);
        steps.clips[1].clips.push_back({"Sounds/fs_wood_2.wav"});
        sounds->foot_step = {steps};
        TQ::Sounds::SetInstance(sounds);

        TQ::SC_Man::ClassInteractionData& hello = hub->unit.interactions[static_cast<std::size_t>(Kind::Hellow)];
        hello.probability = 100;
        hello.time = 0.5f;
        hello.play_time = 0.0f;
        hello.voices_count = 3;
        hello.random_state_probability = 0;
        hello.voices = {0, 1, 2};
    }

    // the line of the sound started last since count sounds were playing, -1 for none
    int NewLine(int count) const
    {
        if (audio->ActiveCount() <= count) {
            return -1;
        }
        const TQ::SC_Sound* sound = audio->active_sounds.back().Get();
        const engine::AudioSource* source = sound != nullptr ? sound->audio_source.Get() : nullptr;
        for (int i = 0; i < static_cast<int>(std::size(kLines)); ++i) {
            const auto clip =
                M_Addressables::AddressablesLoader::LoadSync<engine::AudioClip>(engine::AssetReference{kLines[i]});
            if (source != nullptr && clip != nullptr && source->Clip() == clip) {
                return i;
            }
        }
        return -2;
    }
};

TEST_F(VoicesTest, A_kind_speaks_its_lines_in_order_repeats_the_last_three_times_and_falls_silent)
{
    SC_Man* man = SpawnMan();
    man->LoadInteractions({Kind::Hellow});
    Frames(50);
    std::vector<int> played;
    for (int bark = 0; bark < 7; ++bark) {
        const int count = audio->ActiveCount();
        man->Interaction(Kind::Hellow, nullptr, 10);
        Frames(2);
        played.push_back(NewLine(count));
        Frames(48);
    }
    EXPECT_EQ(played, (std::vector<int>{0, 1, 2, 2, 2, 2, -1}));
    EXPECT_EQ(man->interactions[Kind::Hellow].state, 7);
}

TEST_F(VoicesTest, The_cooldown_blocks_a_kind_even_when_its_roll_failed)
{
    SC_Man* man = SpawnMan();
    man->LoadInteractions({Kind::Hellow});
    Frames(50);
    hub->unit.interactions[static_cast<std::size_t>(Kind::Hellow)].probability = 0;
    const int count = audio->ActiveCount();
    man->Interaction(Kind::Hellow, nullptr, 10);
    EXPECT_TRUE(man->interactions[Kind::Hellow].blocked);
    hub->unit.interactions[static_cast<std::size_t>(Kind::Hellow)].probability = 100;
    man->Interaction(Kind::Hellow, nullptr, 10);
    Frames(2);
    EXPECT_EQ(NewLine(count), -1);
    EXPECT_EQ(man->interactions[Kind::Hellow].state, 0);
    Frames(30);
    EXPECT_FALSE(man->interactions[Kind::Hellow].blocked);
    man->Interaction(Kind::Hellow, nullptr, 10);
    Frames(2);
    EXPECT_EQ(NewLine(count), 0);
}

TEST_F(VoicesTest, A_man_without_a_slot_of_a_kind_never_barks_it)
{
    SC_Man* man = SpawnMan();
    Frames(50);
    const int count = audio->ActiveCount();
    man->Interaction(Kind::Hellow, nullptr, 10);
    Frames(2);
    EXPECT_EQ(NewLine(count), -1);
    EXPECT_FALSE(man->interactions.contains(Kind::Hellow));
}

TEST_F(VoicesTest, A_bark_toward_another_man_glances_at_his_head)
{
    SC_Man* man = SpawnMan();
    SC_Man* other = SpawnMan({0, 0, 3});
    man->LoadInteractions({Kind::Hellow});
    Frames(5);
    man->Interaction(Kind::Hellow, other, 10);
    EXPECT_EQ(man->look_target.Get(), other->b_head.Get());
}

TEST_F(VoicesTest, Footsteps_sound_by_the_surface_walked_on)
{
    struct Case
    {
        const char* surface;
        bool heard;
    };
    // the hub maps Wood (4) to the wood set; Grass (6) maps to the ground set, which holds no clip here
    const Case cases[] = {{"Wood", true}, {"Grass", false}};
    for (const Case& c : cases) {
        ground->SetSharedMaterial(std::make_shared<engine::PhysicMaterial>(c.surface));
        SC_Man* man = SpawnMan();
        // standing still: the steps of the landing have played out and no foot moves
        Frames(100);
        EXPECT_EQ(audio->ActiveCount(), 0) << c.surface;
        man->move.input->axis = {0, 0, 1};
        bool heard = false;
        for (int frame = 0; frame < 100; ++frame) {
            Frames(1);
            heard = heard || audio->ActiveCount() > 0;
        }
        EXPECT_EQ(heard, c.heard) << c.surface;
        engine::DestroyImmediate(&man->GetObject());
        Frames(100);
    }
}

} // namespace
