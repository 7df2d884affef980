#include "engine/audio/audio_device.hpp"

#include <dlfcn.h>

#include <cstdlib>

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include "engine/audio/audio.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/core/log.hpp"

namespace engine::detail {

namespace {

// OpenAL Soft mixes at most this many sources by default; more are never asked for.
constexpr int kMaxSources = 255;
// the loopback device mixes stereo floats at this rate
constexpr int kLoopbackFrequency = 48000;

ALCdevice* Device(void* p)
{
    return static_cast<ALCdevice*>(p);
}

LPALCLOOPBACKOPENDEVICESOFT loopback_open = nullptr;
LPALCISRENDERFORMATSUPPORTEDSOFT loopback_supported = nullptr;
LPALCRENDERSAMPLESSOFT loopback_render = nullptr;

bool LoadLoopback()
{
    if (loopback_open != nullptr) {
        return true;
    }
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") == ALC_FALSE) {
        return false;
    }
    loopback_open =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    loopback_supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    loopback_render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    return loopback_open != nullptr && loopback_supported != nullptr && loopback_render != nullptr;
}

// ALSA's error handler: (file, line, function, error, format, ...)
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...)
{
}

// On a machine without sound, opening the default device makes OpenAL Soft and the ALSA library it drives print
// their own errors (nine lines) before the game's one warning. Unless the user asked the sound library to talk
// (ALSOFT_LOGLEVEL), both are kept quiet. OpenAL Soft reads its log level once, at its first use, so this runs
// before any other OpenAL call; ALSA's handler is process-wide, so the library stays loaded.
void QuietSoundLibraries()
{
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    if (const char* level = std::getenv("ALSOFT_LOGLEVEL"); level != nullptr && *level != '\0') {
        return;
    }
    setenv("ALSOFT_LOGLEVEL", "0", 1);
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (alsa == nullptr) {
        return; // no ALSA, nothing of it to hear
    }
    using SetHandler = int (*)(AlsaErrorHandler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
        set(&IgnoreAlsaError);
    }
}

} // namespace

AudioDevice& AudioDevice::Get()
{
    static AudioDevice device;
    return device;
}

bool AudioDevice::Open(AudioOutput output, std::string& error)
{
    Close();
    if (output == AudioOutput::None) {
        error = "no output was asked for";
        return false;
    }
    QuietSoundLibraries();
    ALCdevice* device = nullptr;
    std::vector<ALCint> attributes;
    if (output == AudioOutput::Loopback) {
        if (!LoadLoopback()) {
            error = "OpenAL has no loopback device (ALC_SOFT_loopback)";
            return false;
        }
        // a process that mixes on request does not probe the system's sound drivers either
        setenv("ALSOFT_DRIVERS", "null", 0);
        device = loopback_open(nullptr);
        if (device == nullptr ||
            loopback_supported(device, kLoopbackFrequency, ALC_STEREO_SOFT, ALC_FLOAT_SOFT) == ALC_FALSE) {
            if (device != nullptr) {
                alcCloseDevice(device);
            }
            error = "the loopback device does not mix stereo floats";
            return false;
        }
        attributes = {ALC_FORMAT_CHANNELS_SOFT,
                      ALC_STEREO_SOFT,
                      ALC_FORMAT_TYPE_SOFT,
                      ALC_FLOAT_SOFT,
                      ALC_FREQUENCY,
                      kLoopbackFrequency,
                      0};
        loopback_ = true;
        loopback_frequency_ = kLoopbackFrequency;
    } else {
        if (output == AudioOutput::Null) {
            // OpenAL Soft reads its driver list once, at its first use; the null driver is its "No Output" device
            setenv("ALSOFT_DRIVERS", "null", 1);
        }
        device = alcOpenDevice(nullptr);
        if (device == nullptr) {
            error = output == AudioOutput::Null ? "OpenAL's null driver did not open" : "no sound device opened";
            return false;
        }
        loopback_ = false;
    }
    ALCcontext* context = alcCreateContext(device, attributes.empty() ? nullptr : attributes.data());
    if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE) {
        if (context != nullptr) {
            alcDestroyContext(context);
        }
        alcCloseDevice(device);
        loopback_ = false;
        error = "OpenAL could not make a context";
        return false;
    }
    device_ = device;
    context_ = context;
    ++generation_;
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    name_ = output == AudioOutput::Loopback ? "Loopback" : (name != nullptr ? name : "OpenAL");
    // distance roll-off and doppler are computed by the model (custom curves, per-source doppler, blend)
    alDistanceModel(AL_NONE);
    alDopplerFactor(0.0f);
    alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
    const ALfloat orientation[6] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
    alListenerfv(AL_ORIENTATION, orientation);
    alGetError();
    return true;
}

void AudioDevice::Close()
{
    if (device_ == nullptr) {
        return;
    }
    for (const unsigned source : free_sources_) {
        const ALuint s = source;
        alDeleteSources(1, &s);
    }
    free_sources_.clear();
    sources_made_ = 0;
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(Device(device_));
    device_ = nullptr;
    context_ = nullptr;
    loopback_ = false;
    name_.clear();
    // buffers of this device are gone with it
    ++generation_;
}

unsigned AudioDevice::CreateBuffer(const AudioClip& clip)
{
    if (!IsOpen() || clip.Pcm().empty()) {
        return 0;
    }
    ALuint buffer = 0;
    alGetError();
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) {
        Log::Warning("Audio: no device buffer for clip '" + clip.name + "'; it plays silently");
        return 0;
    }
    const ALenum format = clip.Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(buffer, format, clip.Pcm().data(), static_cast<ALsizei>(clip.Pcm().size() * sizeof(std::int16_t)),
                 clip.Frequency());
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        Log::Warning("Audio: the device refused the data of clip '" + clip.name + "'; it plays silently");
        return 0;
    }
    return buffer;
}

void AudioDevice::DeleteBuffer(unsigned buffer)
{
    if (IsOpen() && buffer != 0) {
        const ALuint b = buffer;
        alDeleteBuffers(1, &b);
        alGetError();
    }
}

unsigned AudioDevice::AcquireSource()
{
    if (!IsOpen()) {
        return 0;
    }
    if (!free_sources_.empty()) {
        const unsigned source = free_sources_.back();
        free_sources_.pop_back();
        return source;
    }
    if (sources_made_ >= kMaxSources) {
        return 0;
    }
    ALuint source = 0;
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        return 0;
    }
    ++sources_made_;
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    return source;
}

void AudioDevice::ReleaseSource(unsigned source)
{
    if (!IsOpen() || source == 0) {
        return;
    }
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    alGetError();
    free_sources_.push_back(source);
}

void AudioDevice::Play(unsigned source, unsigned buffer, bool loop, float offset_seconds)
{
    if (!IsOpen() || source == 0) {
        return;
    }
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(source, AL_SEC_OFFSET, offset_seconds);
    alSourcePlay(source);
    alGetError();
}

void AudioDevice::Pause(unsigned source)
{
    if (IsOpen() && source != 0) {
        alSourcePause(source);
    }
}

void AudioDevice::Resume(unsigned source)
{
    if (IsOpen() && source != 0) {
        ALint state = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        if (state == AL_PAUSED) {
            alSourcePlay(source);
        }
    }
}

void AudioDevice::Stop(unsigned source)
{
    if (IsOpen() && source != 0) {
        alSourceStop(source);
    }
}

void AudioDevice::Update(unsigned source, float gain, float pitch, const Vector3& direction, bool loop)
{
    if (!IsOpen() || source == 0) {
        return;
    }
    alSourcef(source, AL_GAIN, gain);
    alSourcef(source, AL_PITCH, pitch);
    // OpenAL looks down -Z; the engine looks down +Z
    alSource3f(source, AL_POSITION, direction.x, direction.y, -direction.z);
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

std::vector<float> AudioDevice::Render(int frames)
{
    if (!IsOpen() || !loopback_ || frames <= 0) {
        return {};
    }
    std::vector<float> samples(static_cast<std::size_t>(frames) * 2, 0.0f);
    loopback_render(Device(device_), samples.data(), frames);
    return samples;
}

} // namespace engine::detail
