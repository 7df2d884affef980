/*
 * Carries a throw through three steps. StartFire raises the fire flag and plays the animation,
 * Fire spends one grenade and launches the projectile, and EndFire shows the next one and
 * schedules the flag's release. CanFire refuses a new throw while that flag is up.
 */
#include "characters/sc_grenade.hpp"

#include "characters/sc_man.hpp"
#include "core/game.hpp"
#include "engine/core/random.hpp"

namespace TQ {

engine::Vector3 SC_Grenade::CalculateForce() const
{
    const engine::Vector3 toward = fire_position - GetTransform().Position();
    // A target almost on top of the grenade has no usable direction, so the force becomes the
    // upward part alone, (0, 150, 0).
    const engine::Vector3 direction = toward.Magnitude() < 1e-5f ? engine::Vector3::zero : toward.Normalized();
    return direction * kThrowForce + engine::Vector3::up * kThrowUp;
}

void SC_Grenade::StartFire()
{
    fire = true;
    if (SC_Man* carrier = man.Get()) {
        carrier->FireAnim(0);
    }
}

void SC_Grenade::Fire()
{
    // a throw needs the man who throws: without one nothing leaves the hand
    SC_Man* carrier = man.Get();
    if (carrier == nullptr) {
        return;
    }
    // The owner alone spends the count and creates the projectile; other copies of the man skip to
    // hiding the model and playing the effect.
    if (IsOwner()) {
        if (count <= 0) {
            return;
        }
        --count;
        if (Game* game = Game::Instance.Get()) {
            // the torque's three draws, x, y and z in that order
            const float tx = static_cast<float>(engine::Random::Range(-kTorque, kTorque));
            const float ty = static_cast<float>(engine::Random::Range(-kTorque, kTorque));
            const float tz = static_cast<float>(engine::Random::Range(-kTorque, kTorque));
            game->CreateProjectile(projectile, carrier, GetTransform().Position(), GetTransform().EulerAngles(),
                                   CalculateForce(), engine::Vector3(tx, ty, tz));
        }
        carrier->WeaponFire();
    }
    // the thrown one is now the projectile
    if (SC_Weapon_Object* model = weapon_object.Get()) {
        model->GetObject().SetActive(false);
    }
    FireEffect();
}

void SC_Grenade::EndFire()
{
    // With none left the hand stays empty.
    if (count > 0) {
        if (SC_Weapon_Object* model = weapon_object.Get()) {
            model->GetObject().SetActive(true);
        }
    }
    Invoke("InvokeEndFire", kEndFireDelay);
}

void SC_Grenade::FireEffect()
{
    if (SC_Man* carrier = man.Get()) {
        carrier->VoiceSwing();
    }
}

} // namespace TQ
