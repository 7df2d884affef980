#pragma once
// The audio module's entry. Install() (idempotent) opens the output and adds the per-frame update at
// FramePhase::Late: sources follow their objects, and gain, pitch and direction are computed for each playing
// sound from the listener (distance roll-off, 2D/3D blend, doppler) and handed to OpenAL. When no output opens
// the model runs silently: sources play, advance their time and end as they would, with one warning in the log.

#include <string>
#include <vector>

namespace engine {

enum class AudioOutput
{
    // the system's default device
    Default,
    // OpenAL Soft's null driver ("No Output"): mixing runs, nothing is heard (headless runs, CI)
    Null,
    // a loopback device mixed on request (AudioSystem::RenderLoopback), for tests that check what was played
    Loopback,
    // no device at all: the silent model
    None
};

struct AudioSystem
{
    static void Install(AudioOutput output = AudioOutput::Default);
    // Closes the current output and opens another (the sounds playing continue on the new one).
    static void Reopen(AudioOutput output);
    // Closes the output; the model goes on silently.
    static void Shutdown();
    // Stops every sound and resets the listener's volume and pause (tests).
    static void Reset();

    // true when sounds are heard nowhere (no device opened)
    static bool IsSilent();
    static std::string DeviceName();
    // Loopback only: mixes the given number of frames of whatever is playing; interleaved stereo in -1..1. Empty
    // on other outputs.
    static std::vector<float> RenderLoopback(int frames);
    static int LoopbackFrequency();

    // the late hooks run audio first, before the particle simulation
    static constexpr int kUpdateHookOrder = 0;
};

} // namespace engine
