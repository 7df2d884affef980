#pragma once
// The OpenAL Soft device behind the audio model (internal to engine/audio). Every call is harmless without an
// open device: the model then runs silently. Handles are OpenAL names as plain integers so that no OpenAL type
// leaves audio_device.cpp.

#include <string>
#include <vector>

#include "engine/core/math.hpp"

namespace engine {

enum class AudioOutput;
class AudioClip;

namespace detail {

class AudioDevice
{
public:
    static AudioDevice& Get();
    ~AudioDevice() { Close(); }

    // Opens the output; false (and the device stays closed) when it cannot be opened.
    bool Open(AudioOutput output, std::string& error);
    void Close();
    bool IsOpen() const { return device_ != nullptr; }
    bool IsLoopback() const { return loopback_; }
    const std::string& Name() const { return name_; }
    // grows with every Open, so that buffers of an earlier device are known to be gone
    int Generation() const { return generation_; }

    unsigned CreateBuffer(const AudioClip& clip);
    void DeleteBuffer(unsigned buffer);

    // 0 when the device has no more sources
    unsigned AcquireSource();
    void ReleaseSource(unsigned source);
    void Play(unsigned source, unsigned buffer, bool loop, float offset_seconds);
    void Pause(unsigned source);
    void Resume(unsigned source);
    void Stop(unsigned source);
    // gain, pitch, direction relative to the listener (engine axes: +Z ahead), looping
    void Update(unsigned source, float gain, float pitch, const Vector3& direction, bool loop);

    // Loopback only: mixes frames of stereo float samples (interleaved) of whatever is playing.
    std::vector<float> Render(int frames);
    int LoopbackFrequency() const { return loopback_frequency_; }

private:
    void* device_ = nullptr;
    void* context_ = nullptr;
    bool loopback_ = false;
    int loopback_frequency_ = 48000;
    std::string name_;
    int generation_ = 0;
    std::vector<unsigned> free_sources_;
    int sources_made_ = 0;
};

} // namespace detail
} // namespace engine
