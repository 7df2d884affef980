/*
 * Measures the sound OpenAL Soft really mixes, by rendering blocks from its loopback device and
 * comparing their loudness. Frames hands changed positions and states to the device, and
 * RenderLoopback then moves the sound itself forward, so each change needs a frame before the next
 * render.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/audio/audio_test_support.hpp"

using namespace engine;
using kvtest::MakeTone;

namespace {

// root mean square of the later half of a rendered block (the first half lets gain changes settle)
float Loudness(const std::vector<float>& samples)
{
    double sum = 0.0;
    const std::size_t start = samples.size() / 2;
    for (std::size_t i = start; i < samples.size(); ++i) {
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    // An empty block gives 0 instead of a division by zero.
    return samples.size() > start ? static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size() - start)))
                                  : 0.0f;
}

} // namespace

class LoopbackTest : public kvtest::AudioTest
{
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        // Comes after the base SetUp, which installs the null output.
        AudioSystem::Reopen(AudioOutput::Loopback);
    }
    void TearDown() override
    {
        AudioTest::TearDown();
        AudioSystem::Reopen(AudioOutput::Null);
    }
};

TEST_F(LoopbackTest, A_looping_3D_source_is_heard_at_the_level_its_curve_gives)
{
    ASSERT_FALSE(AudioSystem::IsSilent()) << "OpenAL Soft's loopback device did not open";
    // A tenth of a second of sound.
    const int block = AudioSystem::LoopbackFrequency() / 10;
    EXPECT_LT(Loudness(AudioSystem::RenderLoopback(block)), 1e-4f) << "silence before anything plays";

    MakeListener();
    // Just in front of the listener, where the curve still gives almost full level.
    AudioSource* source = MakeSource("ambience", MakeTone(0.25f), Vector3(0, 0, 1e-3f));
    source->loop = true;
    source->spatial_blend = 1.0f;
    source->rolloff_mode = AudioRolloffMode::Custom;
    source->max_distance = 10.0f;
    source->custom_rolloff = AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f);
    source->Play();
    Frames(1);
    const float near = Loudness(AudioSystem::RenderLoopback(block));
    EXPECT_GT(near, 0.1f);

    // straight ahead at half the maximum distance: half the level; the loop keeps sounding past the clip's end
    source->GetTransform().SetPosition(Vector3(0, 0, 5));
    Frames(1);
    // Rendered and thrown away: 0.3 s lets the new gain settle and runs past the end of the 0.25 s
    // clip.
    AudioSystem::RenderLoopback(block * 3);
    const float half = Loudness(AudioSystem::RenderLoopback(block));
    // The curve gives 0.5 at 5 of 10 m. Dividing by the near level cancels the device's own
    // scaling.
    EXPECT_NEAR(half / near, 0.5f, 0.05f);

    source->Stop();
    Frames(1);
    // Takes up any tail left from the stop, so the next block should be silent.
    AudioSystem::RenderLoopback(block);
    EXPECT_LT(Loudness(AudioSystem::RenderLoopback(block)), 1e-4f);
}
