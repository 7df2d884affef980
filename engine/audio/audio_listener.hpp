#pragma once
// The ears of the scene: sounds are heard from the first enabled listener's object. The static volume scales
// everything heard; pause holds every source that does not ignore it.

#include "engine/core/object.hpp"

namespace engine {

class AudioListener final : public Component
{
    KV_COMPONENT(AudioListener, Component)
public:
    ~AudioListener() override;
    void OnEnable() override;
    void OnDisable() override;

    // 0..1
    static float volume;
    static bool pause;

    // the listener heard from: the first enabled one; null when there is none
    static AudioListener* Active();
    static int Count();

    // world velocity from the last two updates (for doppler)
    const Vector3& Velocity() const { return velocity_; }
    // The audio hook records motion once a frame.
    void Track(float real_delta_time);

private:
    bool registered_ = false;
    bool has_last_ = false;
    Vector3 last_position_;
    Vector3 velocity_;
};

} // namespace engine
