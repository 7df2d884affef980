/*
 * Drives sound from the game loop and looks after the output device. Install opens the device and
 * hooks Update into the late phase of a frame, where listeners are tracked before sources are
 * ticked. Both work from the shared lists in detail. Voices are released before the device closes,
 * in Reopen as in Shutdown.
 */
#include "engine/audio/audio.hpp"

#include <algorithm>

#include "engine/assets/component_types.hpp"
#include "engine/audio/audio_device.hpp"
#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_registry.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/log.hpp"
#include "engine/core/loop.hpp"
#include "engine/core/time.hpp"

namespace engine {

namespace {

// Limits the warning about several listeners to one until Reset clears it.
bool warned_listeners = false;

void Open(AudioOutput output)
{
    std::string error;
    if (!detail::AudioDevice::Get().Open(output, error)) {
        // A failure is not fatal: the game goes on without sound. With None no sound was asked
        // for, so nothing is logged.
        if (output != AudioOutput::None) {
            Log::Warning("Audio: " + error + "; sounds play silently");
        }
    }
}

void ReleaseAllVoices()
{
    for (AudioSource* source : detail::Sources()) {
        source->ReleaseVoices();
    }
}

void Update()
{
    // Unscaled time keeps audio running at its own pace when game time is slowed or stopped.
    const float dt = Time::unscaled_delta_time;
    const auto listeners = detail::Listeners();
    if (listeners.size() > 1 && !warned_listeners) {
        warned_listeners = true;
        Log::Warning("Audio: " + std::to_string(listeners.size()) +
                     " audio listeners are enabled; sounds are heard "
                     "from the first, on '" +
                     listeners.front()->GetObject().Name() + "'");
    }
    for (AudioListener* listener : listeners) {
        listener->Track(dt);
    }
    // a copy: a source's end may destroy or disable others
    const auto sources = detail::Sources();
    for (AudioSource* source : sources) {
        // Only the pointer is compared, since the source may already be destroyed; it is used only
        // if still listed.
        const auto& live = detail::Sources();
        if (std::find(live.begin(), live.end(), source) != live.end()) {
            source->Tick(dt);
        }
    }
}

} // namespace

namespace detail {

std::vector<AudioSource*>& Sources()
{
    static std::vector<AudioSource*> sources;
    return sources;
}

std::vector<AudioListener*>& Listeners()
{
    static std::vector<AudioListener*> listeners;
    return listeners;
}

} // namespace detail

void AudioSystem::Install(AudioOutput output)
{
    // Later calls do nothing, even with another output; Reopen is the way to change it.
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    Open(output);
    Loop::AddHook(
        FramePhase::Late, [] { Update(); }, kUpdateHookOrder);
    ComponentTypes::Register<AudioSource>();
    ComponentTypes::Register<AudioListener>();
}

void AudioSystem::Reopen(AudioOutput output)
{
    // Voices go first, while the device they play on is still open.
    ReleaseAllVoices();
    detail::AudioDevice::Get().Close();
    Open(output);
}

void AudioSystem::Shutdown()
{
    ReleaseAllVoices();
    detail::AudioDevice::Get().Close();
}

// Stops playback and restores the listener defaults, but leaves the device open and the hook in
// place.
void AudioSystem::Reset()
{
    for (AudioSource* source : detail::Sources()) {
        source->Stop();
    }
    AudioListener::volume = 1.0f;
    AudioListener::pause = false;
    warned_listeners = false;
}

bool AudioSystem::IsSilent()
{
    return !detail::AudioDevice::Get().IsOpen();
}

std::string AudioSystem::DeviceName()
{
    return detail::AudioDevice::Get().Name();
}

std::vector<float> AudioSystem::RenderLoopback(int frames)
{
    return detail::AudioDevice::Get().Render(frames);
}

int AudioSystem::LoopbackFrequency()
{
    return detail::AudioDevice::Get().LoopbackFrequency();
}

} // namespace engine
