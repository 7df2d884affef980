/*
 * Hands its sound list and the object's current position to Audio::PlayRandom.
 */
#include "core/sc_sound_effect.hpp"

#include "core/audio.hpp"

namespace TQ {

void SC_Sound_Effect::Play()
{
    Audio::PlayRandom(sounds, GetTransform().Position(), radius, doppler_level, 0.0f);
}

} // namespace TQ
