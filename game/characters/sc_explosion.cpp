/*
 * Covers what an explosion shows and what it sets off. The effect spawns one random visual and
 * plays one random sound as it starts, while the events component joins the hub's list on start,
 * leaves it on destruction and answers the force passed to it.
 */
#include "characters/sc_explosion.hpp"

#include "characters/sc_explosion_events.hpp"
#include "core/functions.hpp"
#include "core/game.hpp"
#include "engine/assets/template.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/random.hpp"

namespace TQ {

void SC_Explosion_Effect::Start()
{
    if (!explosions.empty()) {
        const SC_Resources_Prefab& drawn =
            explosions[static_cast<std::size_t>(engine::Random::Index(static_cast<int>(explosions.size())))];
        // A template that fails to load only costs the visual; the sound below still plays.
        if (const std::shared_ptr<const engine::Template> effect = drawn.Load()) {
            engine::Instantiate(*effect, GetTransform().Position(), GetTransform().Rotation());
        }
    }
    if (!sounds.empty()) {
        const ClassAudioClip& clip =
            sounds[static_cast<std::size_t>(engine::Random::Index(static_cast<int>(sounds.size())))];
        Functions::PlaySound(GetComponent<engine::AudioSource>(), clip, true);
    }
}

void SC_Explosion_Events::Start()
{
    if (Game* game = Game::Instance.Get()) {
        game->AddExplosionEvents(this);
    }
}

void SC_Explosion_Events::OnDestroy()
{
    if (Game* game = Game::Instance.Get()) {
        game->RemoveExplosionEvents(this);
    }
}

void SC_Explosion_Events::Explosion(float force)
{
    // The comparison is strict: with min_force at 100, a force of exactly 100 does nothing.
    if (GetObject().ActiveInHierarchy() && force > static_cast<float>(min_force)) {
        events.Invoke();
    }
}

} // namespace TQ
