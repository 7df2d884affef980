/*
 * Drives AudioSource through simulated frames and reads back its own figures for gain, pitch, time
 * and playing state, not rendered sound. A test makes a source, sets its fields, calls Play and
 * then lets Frames advance the clock by 0.02 s a frame. Expected times follow from that step, and
 * expected gains from volume, roll-off, blend and listener settings multiplied together.
 */
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "tests/engine/audio/audio_test_support.hpp"

using namespace engine;
using kvtest::MakeTone;

class AudioSourceTest : public kvtest::AudioTest
{
};

TEST_F(AudioSourceTest, A_looping_3D_source_fades_with_distance_along_its_custom_curve)
{
    MakeListener();
    AudioSource* source = MakeSource("ambience", MakeTone(0.1f));
    source->loop = true;
    source->volume = 0.8f;
    source->spatial_blend = 1.0f;
    source->rolloff_mode = AudioRolloffMode::Custom;
    source->max_distance = 10.0f;
    // full at the source, silent at the maximum distance
    source->custom_rolloff = AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f);
    source->Play();

    struct Case
    {
        float distance;
        float gain;
    };
    // The curve is read at distance / max_distance and scaled by the volume: 5 m gives 0.5 * 0.8 =
    // 0.4 and 7.5 m gives 0.25 * 0.8 = 0.2. Past the maximum the curve's last value, 0, holds.
    for (const Case& c : std::vector<Case>{{0.0f, 0.8f}, {5.0f, 0.4f}, {7.5f, 0.2f}, {10.0f, 0.0f}, {20.0f, 0.0f}}) {
        source->GetTransform().SetPosition(Vector3(0, 0, c.distance));
        Frames(5);
        EXPECT_NEAR(source->EffectiveGain(), c.gain, 1e-5f) << c.distance;
        // five frames of 0.02 s is past the 0.1 s clip many times over; it loops
        EXPECT_TRUE(source->IsPlaying());
        EXPECT_LT(source->Time(), 0.1f);
    }
}

TEST_F(AudioSourceTest, Roll_off_modes_attenuate_between_the_minimum_and_maximum_distance)
{
    AudioSource* source = MakeSource("shot", MakeTone(0.1f));
    source->min_distance = 2.0f;
    source->max_distance = 10.0f;
    struct Case
    {
        AudioRolloffMode mode;
        float distance;
        float gain;
    };
    // Logarithmic is minimum / distance with the distance held between the two limits: 2 / 4 =
    // 0.5, 1 m counts as 2 m and gives 1, and 20 m counts as 10 m and gives 0.2. Linear falls from
    // 1 to 0 between the limits: (10 - 6) / (10 - 2) = 0.5. RolloffAt needs neither a listener nor
    // playback.
    const std::vector<Case> cases = {
        {AudioRolloffMode::Logarithmic, 1.0f, 1.0f},  {AudioRolloffMode::Logarithmic, 4.0f, 0.5f},
        {AudioRolloffMode::Logarithmic, 20.0f, 0.2f}, {AudioRolloffMode::Linear, 2.0f, 1.0f},
        {AudioRolloffMode::Linear, 6.0f, 0.5f},       {AudioRolloffMode::Linear, 12.0f, 0.0f},
    };
    for (const Case& c : cases) {
        source->rolloff_mode = c.mode;
        EXPECT_FLOAT_EQ(source->RolloffAt(c.distance), c.gain) << static_cast<int>(c.mode) << " at " << c.distance;
    }
}

TEST_F(AudioSourceTest, The_2D_share_of_the_blend_ignores_distance)
{
    AudioListener* listener = MakeListener();
    (void)listener;
    AudioSource* source = MakeSource("music", MakeTone(1.0f), Vector3(0, 0, 100));
    source->loop = true;
    source->volume = 0.5f;
    source->rolloff_mode = AudioRolloffMode::Linear;
    source->min_distance = 0.0f;
    source->max_distance = 200.0f;
    source->Play();
    // The gain is volume * ((1 - blend) + blend * roll-off). With a roll-off of 0.5, a blend of
    // 0.5 gives 0.5 * (0.5 + 0.25) = 0.375.
    struct Case
    {
        float blend;
        float gain;
    };
    // 100 of 200 metres: the 3D share is at half
    for (const Case& c : std::vector<Case>{{0.0f, 0.5f}, {0.5f, 0.375f}, {1.0f, 0.25f}}) {
        source->spatial_blend = c.blend;
        Frames(1);
        EXPECT_NEAR(source->EffectiveGain(), c.gain, 1e-4f) << c.blend;
    }
}

TEST_F(AudioSourceTest, Doppler_raises_the_pitch_of_an_approaching_source_by_its_level)
{
    MakeListener();
    struct Case
    {
        float blend;
        float doppler_level;
        float pitch;
    };
    // 34.3 m/s towards the listener: 343 / (343 - 34.3)
    const std::vector<Case> cases = {{1.0f, 1.0f, 343.0f / 308.7f}, {1.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 1.0f}};
    for (const Case& c : cases) {
        AudioSource* source = MakeSource("horse", MakeTone(1.0f), Vector3(0, 0, 50));
        source->loop = true;
        source->spatial_blend = c.blend;
        source->doppler_level = c.doppler_level;
        source->rolloff_mode = AudioRolloffMode::Linear;
        source->Play();
        for (int frame = 0; frame < 3; ++frame) {
            // The speed is given only through the change of position, 0.686 m in each 0.02 s
            // frame. After three frames the source is still about 48 m away, so it never passes
            // the listener.
            source->GetTransform().Translate(Vector3(0, 0, -34.3f * 0.02f), Space::World);
            Frames(1);
        }
        EXPECT_NEAR(source->EffectivePitch(), c.pitch, 1e-3f) << c.blend << " " << c.doppler_level;
        // Removed at once so that the next case starts without this source still playing.
        DestroyImmediate(&source->GetObject());
    }
}

TEST_F(AudioSourceTest, Listener_volume_and_pause_reach_every_source_that_does_not_ignore_them)
{
    MakeListener();
    AudioSource* world = MakeSource("world", MakeTone(1.0f));
    AudioSource* menu = MakeSource("menu", MakeTone(1.0f));
    menu->ignore_listener_pause = true;
    menu->ignore_listener_volume = true;
    world->Play();
    menu->Play();

    // Both fields are static, so they act on sources as a group and not through one listener
    // object.
    AudioListener::volume = 0.25f;
    AudioListener::pause = true;
    Frames(10);
    // Pausing holds back the playing time, not the reported gain, which still shows the listener
    // volume.
    EXPECT_FLOAT_EQ(world->EffectiveGain(), 0.25f);
    EXPECT_FLOAT_EQ(menu->EffectiveGain(), 1.0f);
    EXPECT_FLOAT_EQ(world->Time(), 0.0f);
    EXPECT_NEAR(menu->Time(), 0.2f, 1e-4f);

    AudioListener::pause = false;
    Frames(10);
    // The paused source goes on from 0, so ten frames bring it to 0.2 s; the time spent paused is
    // not caught up.
    EXPECT_NEAR(world->Time(), 0.2f, 1e-4f);
}

TEST_F(AudioSourceTest, Sounds_end_at_their_clip_and_run_in_real_time_with_the_pitch)
{
    AudioSource* source = MakeSource("voice", MakeTone(0.5f));
    source->pitch = 2.0f;
    Time::time_scale = 0.0f;
    source->Play();
    // 10 * 0.02 s * 2 = 0.4 s of the 0.5 s clip. Three more frames would reach 0.52 s, past the
    // end, where the source stops and its time returns to 0.
    Frames(10);
    // real time runs while the game is stopped; twice as fast at pitch 2
    EXPECT_NEAR(source->Time(), 0.4f, 1e-4f);
    EXPECT_TRUE(source->IsPlaying());
    Frames(3);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_FLOAT_EQ(source->Time(), 0.0f);
    // The time scale is static, so it is put back for later tests. The checks above are EXPECTs,
    // which let a failed run get here too.
    Time::time_scale = 1.0f;
}

TEST_F(AudioSourceTest, Pause_delay_and_one_shots)
{
    AudioSource* source = MakeSource("emitter", MakeTone(0.2f));
    source->PlayDelayed(0.1f);
    // A source counts as playing while it waits. The first five frames use up the 0.1 s delay and
    // leave the time at 0; the next five play 0.1 s.
    EXPECT_TRUE(source->IsPlaying());
    Frames(5);
    EXPECT_FLOAT_EQ(source->Time(), 0.0f);
    Frames(5);
    EXPECT_NEAR(source->Time(), 0.1f, 1e-4f);

    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    Frames(5);
    EXPECT_NEAR(source->Time(), 0.1f, 1e-4f);
    source->UnPause();
    EXPECT_TRUE(source->IsPlaying());

    // With the source's own clip stopped, IsPlaying can be true only because of the one-shot. Six
    // frames are 0.12 s, just past its 0.1 s.
    source->Stop();
    source->PlayOneShot(MakeTone(0.1f), 0.5f);
    EXPECT_TRUE(source->IsPlaying());
    Frames(6);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, PlayClipAtPoint_makes_a_3D_object_that_goes_when_the_clip_has_played)
{
    AudioSource::PlayClipAtPoint(MakeTone(0.1f), Vector3(3, 0, 0), 0.7f);
    Object* shot = Object::Find("One shot audio");
    ASSERT_NE(shot, nullptr);
    const auto* source = shot->GetComponent<AudioSource>();
    EXPECT_EQ(shot->transform.Position(), Vector3(3, 0, 0));
    EXPECT_FLOAT_EQ(source->spatial_blend, 1.0f);
    EXPECT_TRUE(source->IsPlaying());
    // Seven frames are 0.14 s, which covers the 0.1 s clip and leaves time for the object to be
    // removed.
    Frames(7);
    EXPECT_EQ(Object::Find("One shot audio"), nullptr);
}

TEST_F(AudioSourceTest, Without_a_device_the_model_plays_on_silently)
{
    AudioSystem::Reopen(AudioOutput::None);
    EXPECT_TRUE(AudioSystem::IsSilent());
    MakeListener();
    AudioSource* source = MakeSource("shot", MakeTone(0.3f), Vector3(0, 0, 2));
    source->spatial_blend = 1.0f;
    {
        // Starts after the device was reopened, so only warnings from playing are counted.
        LogCapture log;
        source->Play();
        Frames(10);
        EXPECT_TRUE(source->IsPlaying());
        EXPECT_NEAR(source->Time(), 0.2f, 1e-4f);
        EXPECT_FLOAT_EQ(source->EffectiveGain(), 0.5f);
        // Twenty frames make 0.4 s, past the 0.3 s clip, so the end is reached without a device to
        // report it.
        Frames(10);
        EXPECT_FALSE(source->IsPlaying());
        EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    }
    // The device outlives the test, so the null output is put back for the tests that follow.
    AudioSystem::Reopen(AudioOutput::Null);
}
