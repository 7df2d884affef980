#pragma once
// SC_Sound_Area: an ambience that fades in while the main camera is above its area (the collider on the same
// object) and fades out when it has left. Every `time` seconds (+- 1 s) a vertical ray through the camera is tested
// against the area's collider alone.

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"

namespace engine {
class AudioSource;
class Collider;
} // namespace engine

namespace TQ {

class SC_Sound_Area : public engine::Component
{
    KV_COMPONENT(SC_Sound_Area, engine::Component)

public:
    // volume while playing
    float volume = 0.5f;
    // volume change per second while fading
    float volume_change_speed = 1.0f;
    // decide playing by the camera test
    bool raycast = false;
    // not used
    int mask = 0;
    // seconds between camera tests
    float time = 10.0f;
    // the source and collider on the same object, taken when created
    engine::Ref<engine::AudioSource> audio_source;
    engine::Ref<engine::Collider> collider;
    // wanted state: fade in (true) or out (false)
    bool play = false;
    // seconds to the next camera test
    float timer = 0.0f;

    KV_FIELDS(SC_Sound_Area, volume, volume_change_speed, raycast, mask, time)

    void Awake() override;
    void Update() override;

    // starts playing; smoothly from volume 0, otherwise from 1 easing toward volume
    void Play(bool smoothly);
    // stops wanting to play; without smoothly it switches off at once
    void Stop(bool smoothly);
    // source disabled, volume 0
    void Off();
    // the camera test: starts the area when the vertical line through the camera crosses it, fades it out when not
    void Raycast();

    static constexpr float kRayHeight = 500.0f;
    static constexpr float kRayLength = 1000.0f;
};

} // namespace TQ
