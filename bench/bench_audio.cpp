// engine/audio: the per-frame update of 200 playing 3D sources with a custom roll-off curve and doppler on the null
// driver (OpenAL gets gain, pitch and direction for each), and reading a one-second 16-bit stereo WAV. Times per
// frame and per file.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/audio/audio.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/loop.hpp"
#include "engine/core/object.hpp"

namespace {

using namespace engine;

// Builds a WAV file in memory: a 44-byte header, then 4 bytes per frame.
std::vector<std::uint8_t> StereoWav(int frequency, int frames)
{
    std::vector<std::uint8_t> out;
    // Writes the low byte first, as WAV requires: put(300, 2) appends 0x2C, 0x01.
    auto put = [&out](std::uint32_t v, int bytes) {
        for (int b = 0; b < bytes; ++b) {
            out.push_back(static_cast<std::uint8_t>((v >> (8 * b)) & 0xFF));
        }
    };
    auto tag = [&out](const char* text) {
        for (const char* c = text; *c != '\0'; ++c) {
            out.push_back(static_cast<std::uint8_t>(*c));
        }
    };
    // Two channels of two bytes each, so 44100 frames take 176400 bytes.
    const std::uint32_t data_bytes = static_cast<std::uint32_t>(frames) * 4;
    out.reserve(44 + data_bytes);
    tag("RIFF");
    // The RIFF size leaves out the first 8 bytes of the file, hence 44 - 8 = 36 plus the data.
    put(36 + data_bytes, 4);
    tag("WAVEfmt ");
    // The format chunk: its length, PCM, two channels, frame rate, bytes per second, bytes per
    // frame and bits per sample. The order and widths are fixed by the format.
    put(16, 4);
    put(1, 2);
    put(2, 2);
    put(static_cast<std::uint32_t>(frequency), 4);
    put(static_cast<std::uint32_t>(frequency) * 4, 4);
    put(4, 2);
    put(16, 2);
    tag("data");
    put(data_bytes, 4);
    for (int i = 0; i < frames; ++i) {
        // A peak of 20000 stays within the 16-bit range, so the cast cannot overflow. At 44100
        // frames per second the step gives a tone of about 440 Hz.
        const auto s = static_cast<std::int16_t>(std::lround(20000.0 * std::sin(i * 0.0627)));
        put(static_cast<std::uint16_t>(s), 2);
        put(static_cast<std::uint16_t>(s), 2);
    }
    return out;
}

void BM_UpdateSources(benchmark::State& state)
{
    Loop::Reset();
    AudioSystem::Install(AudioOutput::Null);
    AudioSystem::Reset();
    const auto clip = AudioClip::FromWav(StereoWav(44100, 44100), "bench.wav");
    Object::Create("Listener")->AddComponent<AudioListener>();
    std::vector<AudioSource*> sources;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        Object* o = Object::Create("emitter");
        o->transform.SetPosition(Vector3(static_cast<float>(i % 20) * 3.0f, 0, static_cast<float>(i / 20) * 3.0f));
        auto* source = o->AddComponent<AudioSource>();
        source->SetClip(clip);
        // The clip lasts one second, so without looping the sources would run out during the
        // measurement.
        source->loop = true;
        source->spatial_blend = 1.0f;
        source->rolloff_mode = AudioRolloffMode::Custom;
        source->max_distance = 30.0f;
        source->custom_rolloff = AnimationCurve::EaseInOut(0.0f, 1.0f, 1.0f, 0.0f);
        source->Play();
        sources.push_back(source);
    }
    float t = 0.0f;
    for (auto _ : state) {
        t += 0.016f;
        // Moves every tenth source, 20 of the 200, so that doppler has some motion to work on. The
        // shift follows a sine, so the sources swing back instead of drifting away for good.
        for (std::size_t i = 0; i < sources.size(); i += 10) {
            sources[i]->GetTransform().Translate(Vector3(std::sin(t), 0, 0));
        }
        // Times a whole loop step, not just the audio update.
        Loop::Step(1.0 / 60.0);
    }
    Loop::Reset();
}
BENCHMARK(BM_UpdateSources)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_ReadWav(benchmark::State& state)
{
    // Built once outside the loop, so only the reading is timed.
    const auto bytes = StereoWav(44100, 44100);
    for (auto _ : state) {
        const auto clip = AudioClip::FromWav(bytes, "bench.wav");
        benchmark::DoNotOptimize(clip->Samples());
    }
}
BENCHMARK(BM_ReadWav)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
