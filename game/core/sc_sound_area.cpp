/*
 * Keeps the wanted state, `play`, apart from what is heard: Update moves the volume toward the
 * wanted state each frame and disables the source once a fade-out is nearly silent. With `raycast`
 * on, a timer repeats the camera test, which sets that state; Play and Stop set it directly.
 */
#include "core/sc_sound_area.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/collider.hpp"
#include "player_ui/sc_camera_main_settings.hpp"

namespace TQ {

namespace {
// below this volume a fading area switches off
constexpr float kSilentVolume = 0.01f;
} // namespace

void SC_Sound_Area::Awake()
{
    audio_source = GetComponent<engine::AudioSource>();
    collider = GetComponent<engine::Collider>();
}

void SC_Sound_Area::Update()
{
    engine::AudioSource* source = audio_source.Get();
    if (source != nullptr && source->Enabled()) {
        // At the default speed of 1, fading from 0 to a volume of 0.5 takes half a second.
        const float step = volume_change_speed * engine::Time::delta_time;
        if (play) {
            source->volume = engine::Mathf::MoveTowards(source->volume, volume, step);
        } else {
            source->volume = engine::Mathf::MoveTowards(source->volume, 0.0f, step);
            if (source->volume < kSilentVolume) {
                Off();
            }
        }
    }
    if (raycast) {
        timer -= engine::Time::delta_time;
        if (timer < 0.0f) {
            Raycast();
        }
    }
}

void SC_Sound_Area::Play(bool smoothly)
{
    play = true;
    if (engine::AudioSource* source = audio_source.Get()) {
        source->SetEnabled(true);
        source->volume = smoothly ? 0.0f : 1.0f;
        if (!source->IsPlaying()) {
            source->Play();
        }
    }
}

void SC_Sound_Area::Stop(bool smoothly)
{
    play = false;
    if (!smoothly) {
        Off();
    }
}

void SC_Sound_Area::Off()
{
    if (engine::AudioSource* source = audio_source.Get()) {
        source->SetEnabled(false);
        source->volume = 0.0f;
    }
}

void SC_Sound_Area::Raycast()
{
    bool hit = false;
    if (const engine::Collider* area = collider.Get()) {
        // The ray starts 500 above the camera and runs 1000 down, so it covers 500 above and 500
        // below it.
        const engine::Vector3 origin = SC_Camera_Main_Settings::position + engine::Vector3(0, kRayHeight, 0);
        engine::RaycastHit result;
        hit = area->Raycast(engine::Ray(origin, engine::Vector3::down), result, kRayLength);
    }
    if (hit && !play) {
        Play(true);
    } else if (!hit && play) {
        // Only the flag changes: the source stays enabled so that Update can fade it out.
        play = false;
    }
    // With the default time of 10 the next test follows in 9 to 11 seconds, which spreads the
    // tests of several areas over different frames.
    timer = time + engine::Random::Range(-1.0f, 1.0f);
}

} // namespace TQ
