/*
 * Runs one firearm: aiming, shooting, ejecting shells and reloading. UpdateFire stores the aim
 * point that Fire later reads, so it has to come first, and Fire does not test CanFire itself. On
 * the owner's side Fire restarts the shot timer, spends a cartridge and sends the pellets through
 * Game, then plays the effects; elsewhere it plays the effects alone. Update refills the timer
 * that gates the next shot and the automatic reload. Spare cartridges belong to the carrying man,
 * so a weapon without one has no reserve.
 */
#include "characters/sc_ranged_weapon.hpp"

#include <algorithm>

#include "characters/man_animator_ids.hpp"
#include "characters/sc_man.hpp"
#include "core/audio.hpp"
#include "core/enum_particle.hpp"
#include "core/functions.hpp"
#include "core/game.hpp"
#include "core/modules/particles.hpp"
#include "core/settings.hpp"
#include "engine/animation/animator.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"

namespace TQ {

namespace {
// the aim point of a zero request: this far ahead of the muzzle
constexpr float kAheadDistance = 100.0f;
// the damage draw of a pellet: damage + [-5, 4]
constexpr int kDamageDrawMin = -5;
// The upper bound is exclusive: with damage 30 a pellet does 25 to 34.
constexpr int kDamageDrawMax = 5;
// a spent shell: its spread and the speed draw
constexpr float kShellSpread = 20.0f;
constexpr float kShellSpeedMin = 1.0f;
constexpr float kShellSpeedMax = 2.0f;
constexpr float kShellSoundDelayMin = 0.5f;
constexpr float kShellSoundDelayMax = 1.0f;

// A vector too short to have a usable direction becomes zero instead of being divided by a length
// near zero.
engine::Vector3 NormalizedOrZero(const engine::Vector3& v)
{
    return v.Magnitude() < 1e-5f ? engine::Vector3::zero : v.Normalized();
}

engine::Transform* PointOf(const engine::Ref<engine::Object>& point)
{
    engine::Object* object = point.Get();
    return object != nullptr ? &object->transform : nullptr;
}
} // namespace

void SC_Ranged_Weapon::Update()
{
    // Counting stops once the interval is reached, so the timer may end up to one frame above it:
    // with fire_rate 0.5 and frames of 0.2 s it goes 0.2, 0.4, 0.6 and stays there.
    if (fire_timer < fire_rate) {
        fire_timer += engine::Time::delta_time;
    }
}

int SC_Ranged_Weapon::Reserve() const
{
    const SC_Man* carrier = man.Get();
    return carrier != nullptr ? carrier->weapon.GetAmmo(static_cast<int>(ammo)) : 0;
}

bool SC_Ranged_Weapon::CanFire()
{
    // The magazine is not tested here: an empty weapon passes, and Fire then answers with the
    // trigger click.
    return ready && activate && !reload && fire_timer >= fire_rate;
}

bool SC_Ranged_Weapon::CanFireTarget(const engine::Vector3& point)
{
    const SC_Weapon_Object* model = weapon_object.Get();
    const engine::Transform* muzzle = model != nullptr ? PointOf(model->shot_point) : nullptr;
    if (muzzle == nullptr) {
        return false;
    }
    // The direction starts at the weapon's own position but is compared with the muzzle's forward
    // axis. Without a muzzle there is no axis to compare, and the answer is no.
    const engine::Vector3 direction = NormalizedOrZero(point - GetTransform().Position());
    return Functions::DotToAngle(direction, muzzle->Forward()) <= kAimCone;
}

bool SC_Ranged_Weapon::CanReload()
{
    return man.Get() != nullptr && Reserve() > 0;
}

void SC_Ranged_Weapon::UpdateFire(const engine::Vector3& point)
{
    // The squared limit means a length under 0.00001. The world origin therefore cannot be aimed
    // at: it reads as a request to shoot straight ahead, from the muzzle or, without one, from the
    // weapon itself.
    if (point.SqrMagnitude() < 1e-10f) {
        const SC_Weapon_Object* model = weapon_object.Get();
        const engine::Transform* muzzle = model != nullptr ? PointOf(model->shot_point) : nullptr;
        fire_position = muzzle != nullptr ? muzzle->TransformPoint(engine::Vector3(0.0f, 0.0f, kAheadDistance))
                                          : GetTransform().TransformPoint(engine::Vector3(0.0f, 0.0f, kAheadDistance));
        return;
    }
    fire_position = point;
}

engine::Vector3 SC_Ranged_Weapon::CalculateAccuracy(const engine::Vector3& direction, float accuracy_value)
{
    // Accuracy arrives already multiplied by the man's factor and may exceed 100, hence the clamp.
    // 50 x 1 gives 0.5 and a spread of 5 degrees, so pitch and yaw are each drawn from -5 to 5; 80
    // x 1.5 = 120 is clamped to 1 and leaves no spread.
    const float a = std::clamp(accuracy_value / 100.0f, 0.0f, 1.0f);
    const float spread = kMaxSpread * (1.0f - a);
    const float pitch = engine::Random::Range(-spread, spread);
    const float yaw = engine::Random::Range(-spread, spread);
    return NormalizedOrZero(engine::Quaternion::Euler(pitch, yaw, 0.0f) * direction);
}

void SC_Ranged_Weapon::Fire()
{
    // A copy that is not the owner's shows the shot but spends no cartridge and traces no pellet,
    // so one shot does not deal its damage twice.
    if (!IsOwner()) {
        FireEffect();
        return;
    }
    // Reset before the magazine test, so that clicks on an empty magazine are held to fire_rate as
    // well, and CheckReload waits a full interval after the last shot or click.
    fire_timer = 0.0f;
    if (bullets <= 0) {
        DryFire();
        return;
    }
    --bullets;
    SC_Man* carrier = man.Get();
    const SC_Weapon_Object* model = weapon_object.Get();
    const engine::Transform* muzzle = model != nullptr ? PointOf(model->shot_point) : nullptr;
    const engine::Vector3 origin = muzzle != nullptr ? muzzle->Position() : GetTransform().Position();
    const float man_factor = carrier != nullptr ? carrier->GetAccuracyMultiplier() : 1.0f;
    Game* game = Game::Instance.Get();
    // One cartridge pays for the whole loop. Each pellet draws its own direction and damage, and
    // the distance to fire_position drops out because the direction is normalised.
    for (int pellet = 0; pellet < bullets_count; ++pellet) {
        const engine::Vector3 direction = CalculateAccuracy(fire_position - origin, accuracy * man_factor);
        const int pellet_damage = damage + engine::Random::Range(kDamageDrawMin, kDamageDrawMax);
        if (game != nullptr) {
            game->Shot(origin, direction, pellet_damage, force, carrier);
        }
    }
    if (carrier != nullptr) {
        carrier->WeaponFire();
    }
    FireEffect();
}

void SC_Ranged_Weapon::FireEffect()
{
    const SC_Weapon_Object* model = weapon_object.Get();
    // Flash and shot sound both need the muzzle and are left out without it; the shell and the
    // man's animation do not depend on it.
    if (engine::Transform* muzzle = model != nullptr ? PointOf(model->shot_point) : nullptr) {
        if (Game* game = Game::Instance.Get()) {
            game->CreateMuzzleFlash(muzzle);
        }
        Audio::PlayRandom(sound_fire, muzzle->Position(), kFireSoundRange, 0.0f, 1.0f);
    }
    if (fire_shell && Settings::GetCurrentGraphicsSettings().shells) {
        CreateShell();
    }
    if (SC_Man* carrier = man.Get()) {
        carrier->FireAnim(0);
    }
}

void SC_Ranged_Weapon::DryFire()
{
    const SC_Weapon_Object* model = weapon_object.Get();
    const engine::Transform* muzzle = model != nullptr ? PointOf(model->shot_point) : nullptr;
    Audio::PlayRandom(sound_trigger, muzzle != nullptr ? muzzle->Position() : GetTransform().Position(), kSoundRange,
                      0.0f, 1.0f);
}

void SC_Ranged_Weapon::CreateShell()
{
    const SC_Weapon_Object* model = weapon_object.Get();
    const engine::Transform* shell = model != nullptr ? PointOf(model->shell_point) : nullptr;
    // Past this test the model is known to exist, which is why it is used below without another
    // check.
    if (shell == nullptr) {
        return;
    }
    const engine::Vector3 velocity = Functions::RandomDirectionSquare(shell->Forward(), kShellSpread) *
                                     engine::Random::Range(kShellSpeedMin, kShellSpeedMax);
    // The shell particle is found by offset, so the EnumParticle entries from ws_pistol on must
    // keep the order of EnumAmmo. Reordering either enum would eject the wrong shell.
    M_Particles::Particles::Play(static_cast<int>(EnumParticle::ws_pistol) + static_cast<int>(ammo), shell->Position(),
                                 engine::Quaternion::identity, velocity, nullptr, 1.0f);
    const engine::Transform* muzzle = PointOf(model->shot_point);
    // The sound is delayed by half a second to a second, leaving the shell time to reach the
    // ground.
    Audio::PlayRandom(sound_shells, muzzle != nullptr ? muzzle->Position() : shell->Position(), kSoundRange,
                      engine::Random::Range(kShellSoundDelayMin, kShellSoundDelayMax), 1.0f);
}

void SC_Ranged_Weapon::Reload()
{
    SC_Man* carrier = man.Get();
    // The copy of another player's man skips this block and just plays the animation, leaving its
    // magazine and reload flag alone. A missing carrier always enters it and returns from inside,
    // so the animator access below never meets null.
    if (IsOwner() || carrier == nullptr) {
        if (!ready || !activate) {
            return;
        }
        // While this is set, CanFire and CheckReload both refuse.
        reload = true;
        if (carrier == nullptr) {
            return;
        }
        // the game's magazine rule: what was still loaded is not returned to the reserve
        if (carrier->weapon.GetAmmo(static_cast<int>(ammo)) > 0) {
            // The magazine is overwritten with what RemoveAmmo returns, not added to. With an
            // empty reserve this is skipped and the loaded cartridges stay.
            bullets = carrier->weapon.RemoveAmmo(static_cast<int>(ammo), max_bullets);
        }
    }
    if (engine::Animator* body = carrier->animator.Get()) {
        body->SetInteger(ManAnimatorIds::kReload, anim_reload);
    }
}

void SC_Ranged_Weapon::ReloadSound()
{
    const SC_Weapon_Object* model = weapon_object.Get();
    const engine::Vector3 position = model != nullptr ? model->GetTransform().Position() : GetTransform().Position();
    Audio::PlayRandom(sound_reload, position, kSoundRange, 0.0f, 1.0f);
}

bool SC_Ranged_Weapon::CheckReload()
{
    // The test for an automatic reload: unlike CanReload it also wants an empty magazine, no
    // reload under way and the shot interval elapsed.
    return !reload && man.Get() != nullptr && Reserve() > 0 && bullets <= 0 && fire_timer >= fire_rate;
}

void SC_Ranged_Weapon::Replenish(int count)
{
    // A magazine with even one cartridge left is not touched, whatever the count.
    if (bullets <= 0) {
        bullets = count != 0 ? count : max_bullets;
    }
}

std::string SC_Ranged_Weapon::GetAmmoText() const
{
    if (man.Get() == nullptr) {
        return {};
    }
    return std::to_string(bullets) + "/" + std::to_string(Reserve());
}

std::string SC_Ranged_Weapon::GetAmmoTextFull() const
{
    if (man.Get() == nullptr) {
        return {};
    }
    // With 4 loaded and 18 in reserve this gives 22, where GetAmmoText gives 4/18. Both are empty
    // without a man.
    return std::to_string(bullets + Reserve());
}

} // namespace TQ
