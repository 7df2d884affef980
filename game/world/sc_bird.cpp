/*
 * Moves the bird along its own forward axis until it is dead or a ragdoll, and rolls for a call
 * whenever the countdown runs out.
 */
#include "world/sc_bird.hpp"

#include "core/functions.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"

namespace TQ {

void SC_Bird::Update()
{
    if (dead || ragdoll) {
        return;
    }
    const float delta = engine::Time::delta_time;
    engine::Transform& t = GetTransform();
    // At 3 units per second, a 0.02 s frame moves it 0.06 units.
    t.SetPosition(t.Position() + t.Forward() * (kGlideSpeed * delta));
    timer -= delta;
    if (timer <= 0.0f) {
        timer = engine::Random::Range(kCallMin, kCallMax);
        if (Functions::RandomPercent(kCallChance)) {
            PlaySound(0, kCallRange);
        }
    }
}

} // namespace TQ
