/*
 * Keeps enabled listeners in a shared list in the order they were enabled, and measures the active
 * one's velocity for doppler from its position at successive updates.
 */
#include "engine/audio/audio_listener.hpp"

#include <algorithm>

#include "engine/audio/audio_registry.hpp"

namespace engine {

float AudioListener::volume = 1.0f;
bool AudioListener::pause = false;

AudioListener::~AudioListener()
{
    if (registered_) {
        std::erase(detail::Listeners(), this);
    }
}

// Forgetting the last position keeps a move made while disabled from counting as speed.
void AudioListener::OnEnable()
{
    auto& listeners = detail::Listeners();
    if (std::find(listeners.begin(), listeners.end(), this) == listeners.end()) {
        listeners.push_back(this);
    }
    registered_ = true;
    has_last_ = false;
}

void AudioListener::OnDisable()
{
    std::erase(detail::Listeners(), this);
    registered_ = false;
}

AudioListener* AudioListener::Active()
{
    const auto& listeners = detail::Listeners();
    return listeners.empty() ? nullptr : listeners.front();
}

int AudioListener::Count()
{
    return static_cast<int>(detail::Listeners().size());
}

// The first call after enabling, or a zero time step, gives zero velocity instead of a false jump
// or a division by zero.
void AudioListener::Track(float real_delta_time)
{
    const Vector3 position = GetTransform().Position();
    if (has_last_ && real_delta_time > 0.0f) {
        velocity_ = (position - last_position_) / real_delta_time;
    } else {
        velocity_ = Vector3::zero;
    }
    last_position_ = position;
    has_last_ = true;
}

} // namespace engine
