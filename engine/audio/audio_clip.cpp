/*
 * Turns WAV bytes or samples made in code into 16-bit PCM clips and gives each clip a buffer on
 * the current audio device. A file goes through LoadWav, FromWav and ParseWav, each handing on to
 * the next, and a null clip comes back when any step fails. The device buffer is made only when
 * DeviceBuffer is called, and is tied to the device's generation number so that one from an
 * earlier device is neither reused nor deleted. AudioClips::Load adds a path cache on top, which
 * the JSON codec uses to read clips from data.
 */
#include "engine/audio/audio_clip.hpp"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

#include "engine/assets/asset_path_json.hpp"
#include "engine/assets/resources.hpp"
#include "engine/audio/audio_device.hpp"
#include "engine/core/log.hpp"

namespace engine {

namespace {

// WAV format tags: plain PCM, and the extensible header whose sub-format says PCM
constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// WAV numbers are little-endian; building them byte by byte works at any alignment and on any
// host. The bytes 44 AC 00 00 (hex) give 44100. The caller must have checked that four bytes are
// there.
std::uint32_t Read32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t Read16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

struct WavFormat
{
    std::uint16_t tag = 0;
    std::uint16_t channels = 0;
    std::uint32_t frequency = 0;
    std::uint16_t bits = 0;
};

// Always returns false, so a parser step can log its reason and give up in one statement.
bool Fail(std::string_view source, const std::string& why)
{
    Log::Error(std::string(source) + ": " + why);
    return false;
}

// Walks the RIFF chunks until the first data chunk and returns true only once pcm holds at least
// one whole frame. Unknown chunks are skipped. The format is judged when the data chunk is
// reached, because the samples cannot be decoded without it.
bool ParseWav(std::span<const std::uint8_t> bytes, std::string_view source, WavFormat& format,
              std::vector<std::int16_t>& pcm)
{
    // The length test comes first, so the two compares never read past a short input. The RIFF
    // size field between the two tags is not used.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        return Fail(source, "not a WAV file (no RIFF/WAVE header)");
    }
    bool have_format = false;
    std::size_t at = 12;
    // A full 8-byte header must fit, which also keeps the subtraction for available from wrapping
    // below zero. A chunk at 12 with size 17 has its body at 20 and one pad byte, so the next one
    // is looked for at 38.
    while (at + 8 <= bytes.size()) {
        const std::uint8_t* chunk = bytes.data() + at;
        const std::uint32_t size = Read32(chunk + 4);
        const std::size_t body = at + 8;
        const std::size_t available = bytes.size() - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || available < 16) {
                return Fail(source, "WAV format chunk is too short");
            }
            const std::uint8_t* f = bytes.data() + body;
            format.tag = Read16(f);
            format.channels = Read16(f + 2);
            format.frequency = Read32(f + 4);
            format.bits = Read16(f + 14);
            // An extensible header too short to hold its sub-format keeps the extensible tag, and
            // is then refused as not PCM at the data chunk.
            if (format.tag == kFormatExtensible && size >= 40 && available >= 40) {
                // the first two bytes of the sub-format GUID carry the real format tag
                format.tag = Read16(f + 24);
            }
            have_format = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!have_format) {
                return Fail(source, "WAV data comes before its format chunk");
            }
            if (format.tag != kFormatPcm) {
                return Fail(source, "WAV format " + std::to_string(format.tag) +
                                        " is not PCM (only 8- and 16-bit PCM "
                                        "is read)");
            }
            if (format.channels != 1 && format.channels != 2) {
                return Fail(source, "WAV has " + std::to_string(format.channels) + " channels (mono or stereo only)");
            }
            if (format.bits != 8 && format.bits != 16) {
                return Fail(source, "WAV has " + std::to_string(format.bits) + "-bit samples (8 or 16 only)");
            }
            if (format.frequency == 0 || format.frequency > 384000) {
                return Fail(source, "WAV sample rate " + std::to_string(format.frequency) + " is not usable");
            }
            std::size_t length = size;
            if (length > available) {
                Log::Warning(std::string(source) + ": WAV data is cut short (" + std::to_string(available) + " of " +
                             std::to_string(size) + " bytes); the clip holds what is there");
                length = available;
            }
            // Only whole frames are kept. For 16-bit stereo a frame is 4 bytes, so 10 bytes of
            // data give 2 frames (4 samples) and the last 2 bytes are dropped.
            const std::size_t sample_bytes = format.bits / 8;
            const std::size_t frame_bytes = sample_bytes * format.channels;
            const std::size_t frames = length / frame_bytes;
            if (frames == 0) {
                return Fail(source, "WAV holds no samples");
            }
            pcm.resize(frames * format.channels);
            const std::uint8_t* d = bytes.data() + body;
            for (std::size_t i = 0; i < pcm.size(); ++i) {
                // Multiplying by 256 spreads 8-bit values over the 16-bit range: 0 becomes -32768,
                // 128 becomes 0 and 255 becomes 32512.
                if (format.bits == 8) {
                    // 8-bit WAV samples are unsigned around 128
                    pcm[i] = static_cast<std::int16_t>((static_cast<int>(d[i]) - 128) * 256);
                } else {
                    pcm[i] = static_cast<std::int16_t>(Read16(d + i * 2));
                }
            }
            return true;
        }
        // chunks are padded to an even size
        at = body + size + (size & 1u);
    }
    return Fail(source, have_format ? "WAV has no data chunk" : "WAV has no format chunk");
}

} // namespace

AudioClip::AudioClip(std::string clip_name, int channels, int frequency, std::vector<std::int16_t> pcm)
    : name(std::move(clip_name)), channels_(channels), frequency_(frequency), pcm_(std::move(pcm))
{
}

// The buffer is deleted only if the device generation that made it is still current; after a
// reopen the number no longer belongs to this clip.
AudioClip::~AudioClip()
{
    detail::AudioDevice& device = detail::AudioDevice::Get();
    if (buffer_ != 0 && buffer_generation_ == device.Generation()) {
        device.DeleteBuffer(buffer_);
    }
}

std::shared_ptr<AudioClip> AudioClip::FromWav(std::span<const std::uint8_t> bytes, std::string_view source)
{
    WavFormat format;
    std::vector<std::int16_t> pcm;
    if (!ParseWav(bytes, source, format, pcm)) {
        return nullptr;
    }
    // The clip is named after the file without folder or extension: "Sounds/train_run.wav" gives
    // "train_run". Both slash kinds count as separators, and a leading dot is not taken for an
    // extension, so ".wav" stays whole.
    std::string name(source);
    if (const auto slash = name.find_last_of("/\\"); slash != std::string::npos) {
        name = name.substr(slash + 1);
    }
    if (const auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) {
        name = name.substr(0, dot);
    }
    // The constructor is private, so std::make_shared cannot reach it.
    return std::shared_ptr<AudioClip>(
        new AudioClip(std::move(name), format.channels, static_cast<int>(format.frequency), std::move(pcm)));
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error(path.string() + ": cannot open the sound file");
        return nullptr;
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return FromWav(bytes, path.string());
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int samples, int channels, int frequency)
{
    if (samples <= 0 || (channels != 1 && channels != 2) || frequency <= 0) {
        Log::Error("AudioClip::Create '" + name + "': " + std::to_string(samples) + " samples, " +
                   std::to_string(channels) + " channels at " + std::to_string(frequency) +
                   " Hz is not a clip (mono or stereo, at least one sample)");
        return nullptr;
    }
    // Both factors are widened before multiplying, so a long stereo clip does not overflow int.
    std::vector<std::int16_t> pcm(static_cast<std::size_t>(samples) * static_cast<std::size_t>(channels), 0);
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), channels, frequency, std::move(pcm)));
}

// Samples() counts per channel, so 22050 samples at 44100 Hz last 0.5 s in mono and stereo alike.
float AudioClip::Length() const
{
    return frequency_ > 0 ? static_cast<float>(Samples()) / static_cast<float>(frequency_) : 0.0f;
}

// All or nothing: data that does not fit leaves the clip unchanged. The offset counts frames while
// data counts single values, so offset 100 in a stereo clip starts at index 200.
bool AudioClip::SetData(std::span<const float> data, int offset_samples)
{
    // A negative offset is raised to 0 before the cast, which would otherwise turn it into a huge
    // index; the check below still refuses it.
    const std::size_t start =
        static_cast<std::size_t>(std::max(0, offset_samples)) * static_cast<std::size_t>(channels_);
    if (offset_samples < 0 || start + data.size() > pcm_.size()) {
        Log::Warning("AudioClip '" + name + "': SetData of " + std::to_string(data.size()) + " samples at " +
                     std::to_string(offset_samples) + " does not fit");
        return false;
    }
    for (std::size_t i = 0; i < data.size(); ++i) {
        const float v = std::clamp(data[i], -1.0f, 1.0f);
        pcm_[start + i] = static_cast<std::int16_t>(v * 32767.0f);
    }
    // The device holds its own copy of the samples, so the next DeviceBuffer call has to make a
    // new one.
    buffer_stale_ = true;
    return true;
}

// Divides by 32768 so that -32768 maps to exactly -1; the largest sample, 32767, reads as just
// under 1. SetData scales by 32767, so a value of 1.0 does not come back as exactly 1.0.
bool AudioClip::GetData(std::span<float> data, int offset_samples) const
{
    const std::size_t start =
        static_cast<std::size_t>(std::max(0, offset_samples)) * static_cast<std::size_t>(channels_);
    if (offset_samples < 0 || start + data.size() > pcm_.size()) {
        return false;
    }
    for (std::size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<float>(pcm_[start + i]) / 32768.0f;
    }
    return true;
}

// Reuses the buffer while it is from the current device and the samples have not changed since. A
// buffer that could not be made is stored as 0, so the next call tries again.
unsigned AudioClip::DeviceBuffer() const
{
    detail::AudioDevice& device = detail::AudioDevice::Get();
    if (!device.IsOpen()) {
        return 0;
    }
    if (buffer_ != 0 && buffer_generation_ == device.Generation() && !buffer_stale_) {
        return buffer_;
    }
    if (buffer_ != 0 && buffer_generation_ == device.Generation()) {
        device.DeleteBuffer(buffer_);
    }
    buffer_ = device.CreateBuffer(*this);
    buffer_generation_ = device.Generation();
    buffer_stale_ = false;
    return buffer_;
}

// The cache holds weak pointers, so a clip is freed with its last user and read again when next
// asked for. Failed loads are not remembered, and each is tried and warned about anew. The key is
// the path text as given, so two spellings of one file load two clips.
std::shared_ptr<AudioClip> AudioClips::Load(std::string_view path, std::string_view place)
{
    static std::map<std::string, std::weak_ptr<AudioClip>, std::less<>> cache;
    if (const auto found = cache.find(path); found != cache.end()) {
        if (auto held = found->second.lock()) {
            return held;
        }
    }
    const std::filesystem::path file = Resources::ResourceFolder() / std::filesystem::path(std::string(path));
    // With an error code the file check returns false instead of throwing when the path cannot be
    // examined.
    std::error_code error;
    std::shared_ptr<AudioClip> clip =
        std::filesystem::is_regular_file(file, error) ? AudioClip::LoadWav(file) : nullptr;
    if (clip == nullptr) {
        Log::Warning(std::string(place) + ": no sound '" + std::string(path) + "'; left without one");
        return nullptr;
    }
    // Set only here, so a clip made directly with LoadWav or FromWav has an empty resource path.
    clip->resource_path = std::string(path);
    cache[std::string(path)] = clip;
    return clip;
}

void JsonCodec<std::shared_ptr<AudioClip>>::Write(Json& json, const std::shared_ptr<AudioClip>& clip)
{
    WriteAssetPath(json, clip);
}

void JsonCodec<std::shared_ptr<AudioClip>>::Read(const Json& json, std::shared_ptr<AudioClip>& clip, JsonReader& reader)
{
    ReadAssetPath(json, clip, reader, "a sound path", AudioClips::Load);
}

} // namespace engine
