/*
 * Turns a WavSpec into the bytes of a RIFF file and sets up the objects that the audio tests play
 * through. MakeWav lays out the chunks through Put16 and Put32, MakeTone feeds its result to
 * AudioClip::FromWav, and MakeSource hangs such a clip on a new object. The AudioTest fixture
 * resets the shared AudioSystem state on both sides of a test, after the base fixture has done its
 * own part.
 */
#pragma once
// WAV files built in memory and a fixture with the audio module on OpenAL's null driver.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_source.hpp"
#include "tests/support/engine_fixture.hpp"

namespace kvtest {

struct WavSpec
{
    std::uint16_t format = 1;
    std::uint16_t channels = 1;
    std::uint32_t frequency = 44100;
    std::uint16_t bits = 16;
    // samples, interleaved, already in the file's encoding
    std::vector<std::int32_t> samples;
    // Writes the data chunk ahead of the format chunk. It wins over no_data, which is looked at
    // only when this is false.
    bool data_first = false;
    bool no_data = false;
};

// Low byte first, as RIFF numbers are stored; bits above the sixteenth are dropped.
inline void Put16(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

inline void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

inline std::vector<std::uint8_t> MakeWav(const WavSpec& spec)
{
    std::vector<std::uint8_t> fmt;
    Put16(fmt, spec.format);
    Put16(fmt, spec.channels);
    Put32(fmt, spec.frequency);
    // Bytes per second, then bytes per frame: the defaults give 44100 * 1 * 16 / 8 = 88200 and 1 *
    // 16 / 8 = 2.
    Put32(fmt, spec.frequency * spec.channels * spec.bits / 8);
    Put16(fmt, static_cast<std::uint32_t>(spec.channels * spec.bits / 8));
    Put16(fmt, spec.bits);
    std::vector<std::uint8_t> data;
    for (const std::int32_t s : spec.samples) {
        for (int b = 0; b < spec.bits / 8; ++b) {
            // Goes through unsigned so that negative samples shift cleanly: -1000 at 16 bits
            // becomes 0x18, 0xFC.
            data.push_back(static_cast<std::uint8_t>((static_cast<std::uint32_t>(s) >> (8 * b)) & 0xFF));
        }
    }
    std::vector<std::uint8_t> body = {'W', 'A', 'V', 'E'};
    auto chunk = [&body](const char* id, const std::vector<std::uint8_t>& content) {
        body.insert(body.end(), id, id + 4);
        // The size is that of the content alone. The pad byte that keeps chunks on even offsets is
        // not counted, so three 8-bit samples give size 3 and four bytes.
        Put32(body, static_cast<std::uint32_t>(content.size()));
        body.insert(body.end(), content.begin(), content.end());
        if (content.size() % 2 == 1) {
            body.push_back(0);
        }
    };
    if (spec.data_first) {
        chunk("data", data);
    }
    chunk("fmt ", fmt);
    if (!spec.data_first && !spec.no_data) {
        chunk("data", data);
    }
    std::vector<std::uint8_t> file = {'R', 'I', 'F', 'F'};
    // Counts everything after this field, including the WAVE tag that body starts with.
    Put32(file, static_cast<std::uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// A 16-bit mono sine of the given length at 48 kHz, at three quarters of full scale.
inline std::shared_ptr<engine::AudioClip> MakeTone(float seconds, float hertz = 440.0f)
{
    WavSpec spec;
    spec.frequency = 48000;
    const int frames = static_cast<int>(seconds * 48000.0f);
    for (int i = 0; i < frames; ++i) {
        const double phase = 2.0 * 3.14159265358979 * hertz * i / 48000.0;
        spec.samples.push_back(static_cast<std::int32_t>(std::lround(24000.0 * std::sin(phase))));
    }
    return engine::AudioClip::FromWav(MakeWav(spec), "tone.wav");
}

class AudioTest : public EngineTest
{
protected:
    void SetUp() override
    {
        // The base comes first here and in TearDown, so its teardown still meets audio state that
        // has not been reset.
        EngineTest::SetUp();
        engine::AudioSystem::Install(engine::AudioOutput::Null);
        engine::AudioSystem::Reset();
    }
    void TearDown() override
    {
        EngineTest::TearDown();
        engine::AudioSystem::Reset();
    }

    static engine::AudioListener* MakeListener(const engine::Vector3& position = engine::Vector3::zero)
    {
        engine::Object* o = engine::Object::Create("Listener");
        // Placed before the component is added, because a component wakes inside AddComponent.
        o->transform.SetPosition(position);
        return o->AddComponent<engine::AudioListener>();
    }

    static engine::AudioSource* MakeSource(const std::string& name, std::shared_ptr<engine::AudioClip> clip,
                                           const engine::Vector3& position = engine::Vector3::zero)
    {
        engine::Object* o = engine::Object::Create(name);
        o->transform.SetPosition(position);
        auto* source = o->AddComponent<engine::AudioSource>();
        // The source has already woken without a clip by now, so tests set its fields and then
        // call Play themselves.
        source->SetClip(std::move(clip));
        return source;
    }
};

} // namespace kvtest
