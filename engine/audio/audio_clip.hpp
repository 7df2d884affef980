#pragma once
// Sound data: 16-bit PCM in memory, mono or stereo, read from WAV files (8- or 16-bit PCM) or made in code.
// Clips are shared (std::shared_ptr) by the sources that play them; the device copy is made on first play.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/json.hpp"

namespace engine {

class AudioClip
{
public:
    // A clip from a WAV file; null, with an error naming the file and what is wrong, when it cannot be used.
    static std::shared_ptr<AudioClip> LoadWav(const std::filesystem::path& path);
    // The same from bytes in memory; source names them in messages.
    static std::shared_ptr<AudioClip> FromWav(std::span<const std::uint8_t> bytes, std::string_view source);
    // A silent clip of samples per channel, to be filled with SetData.
    static std::shared_ptr<AudioClip> Create(std::string name, int samples, int channels, int frequency);

    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;
    ~AudioClip();

    std::string name;
    // the resource path it was loaded from ("Sounds/train_run.wav"); empty for a clip made in code
    std::string resource_path;

    // seconds
    float Length() const;
    // samples per channel
    int Samples() const { return channels_ > 0 ? static_cast<int>(pcm_.size()) / channels_ : 0; }
    int Channels() const { return channels_; }
    // samples per second
    int Frequency() const { return frequency_; }
    // interleaved 16-bit samples
    const std::vector<std::int16_t>& Pcm() const { return pcm_; }

    // Writes interleaved samples in -1..1 from offset (samples per channel); false when they do not fit.
    bool SetData(std::span<const float> data, int offset_samples);
    // Reads interleaved samples from offset into data; false when they do not fit.
    bool GetData(std::span<float> data, int offset_samples) const;

    // the device buffer, made on first use (0 without a device)
    unsigned DeviceBuffer() const;

private:
    AudioClip(std::string clip_name, int channels, int frequency, std::vector<std::int16_t> pcm);

    int channels_ = 1;
    int frequency_ = 44100;
    std::vector<std::int16_t> pcm_;
    mutable unsigned buffer_ = 0;
    mutable int buffer_generation_ = -1;
    mutable bool buffer_stale_ = true;
};

// Clips named in scene data by resource path, each file read once and shared.
class AudioClips
{
public:
    // Null with a warning "<place>: no sound '<path>'" when none loads.
    static std::shared_ptr<AudioClip> Load(std::string_view path, std::string_view place = "AudioClips");
};

// A source's clip in data: its resource path (null for a clip made in code).
template <> struct JsonCodec<std::shared_ptr<AudioClip>>
{
    static void Write(Json& json, const std::shared_ptr<AudioClip>& clip);
    static void Read(const Json& json, std::shared_ptr<AudioClip>& clip, JsonReader& reader);
};

} // namespace engine
