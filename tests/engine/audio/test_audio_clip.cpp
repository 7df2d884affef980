/*
 * Checks what AudioClip::FromWav makes of WAV bytes built by MakeWav. Good input must give the
 * right header values and 16-bit PCM, while bad input must give null and one logged error with the
 * file name and the reason. Both tests walk a table of cases and put the case name in the failure
 * text.
 */
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "tests/engine/audio/audio_test_support.hpp"

using namespace engine;
using kvtest::MakeWav;
using kvtest::WavSpec;

TEST(AudioClip, Wav_files_of_8_and_16_bits_mono_and_stereo_are_read)
{
    struct Case
    {
        const char* name;
        WavSpec spec;
        int channels;
        int frequency;
        int samples;
        // Compared with the whole of Pcm(), so it has to list every value of the clip, with
        // channels interleaved.
        std::vector<std::int16_t> first_pcm;
    };
    WavSpec mono8;
    mono8.bits = 8;
    mono8.frequency = 22050;
    // Top, bottom and middle of the 8-bit range: (255 - 128) * 256 = 32512, (0 - 128) * 256 =
    // -32768, and 128 gives 0. Three bytes also make an odd chunk, so a pad byte follows that must
    // not be read as a sample.
    mono8.samples = {255, 0, 128};
    WavSpec stereo16;
    stereo16.channels = 2;
    // Four values in two channels are two frames, and Samples() counts frames.
    stereo16.samples = {1000, -1000, 32767, -32768};
    WavSpec extensible = stereo16;
    extensible.format = 0xFFFE; // the extensible header with too short a body reads as its plain tag
    const std::vector<Case> cases = {
        // unsigned 8-bit samples around 128 become signed 16-bit ones
        {"8-bit mono", mono8, 1, 22050, 3, {32512, -32768, 0}},
        {"16-bit stereo", stereo16, 2, 44100, 2, {1000, -1000, 32767, -32768}},
    };
    for (const Case& c : cases) {
        const auto clip = AudioClip::FromWav(MakeWav(c.spec), std::string("sounds/") + c.name + ".wav");
        ASSERT_NE(clip, nullptr) << c.name;
        // The clip's name is the path without its directory and extension.
        EXPECT_EQ(clip->name, c.name);
        EXPECT_EQ(clip->Channels(), c.channels) << c.name;
        EXPECT_EQ(clip->Frequency(), c.frequency) << c.name;
        EXPECT_EQ(clip->Samples(), c.samples) << c.name;
        EXPECT_FLOAT_EQ(clip->Length(), static_cast<float>(c.samples) / static_cast<float>(c.frequency)) << c.name;
        EXPECT_EQ(clip->Pcm(), c.first_pcm) << c.name;
    }
}

TEST(AudioClip, Unusable_wav_files_are_an_error_naming_the_file_and_the_fault)
{
    // Starts from a valid mono 16-bit file with four samples, so the change passed in is the only
    // fault.
    auto with = [](auto change) {
        WavSpec spec;
        spec.samples = {0, 1, 2, 3};
        change(spec);
        return MakeWav(spec);
    };
    std::vector<std::uint8_t> not_wave = with([](WavSpec&) {});
    // Byte 8 follows the RIFF tag and the size field, so it is the W of WAVE.
    not_wave[8] = 'X';
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* fault;
    };
    const std::vector<Case> cases = {
        {"empty", {}, "not a WAV file"},
        {"not wave", not_wave, "not a WAV file"},
        {"float samples", with([](WavSpec& s) { s.format = 3; }), "not PCM"},
        {"24-bit", with([](WavSpec& s) { s.bits = 24; }), "24-bit"},
        {"three channels", with([](WavSpec& s) {
             // Three samples make one whole frame of three channels, which leaves the channel
             // count as the only thing wrong.
             s.channels = 3;
             s.samples = {0, 1, 2};
         }),
         "3 channels"},
        {"no data", with([](WavSpec& s) { s.no_data = true; }), "no data chunk"},
        {"data first", with([](WavSpec& s) { s.data_first = true; }), "before its format"},
        {"no samples", with([](WavSpec& s) { s.samples.clear(); }), "no samples"},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps the count of one error from including earlier cases.
        LogCapture log;
        const std::string source = std::string("sounds/") + c.name + ".wav";
        EXPECT_EQ(AudioClip::FromWav(c.bytes, source), nullptr) << c.name;
        ASSERT_EQ(log.Count(LogLevel::Error), 1) << c.name;
        EXPECT_NE(log.Lines()[0].text.find(source), std::string::npos) << log.Lines()[0].text;
        EXPECT_NE(log.Lines()[0].text.find(c.fault), std::string::npos) << log.Lines()[0].text;
    }
    LogCapture log;
    EXPECT_EQ(AudioClip::LoadWav("/nonexistent/shot.wav"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "/nonexistent/shot.wav"), 1);
}
