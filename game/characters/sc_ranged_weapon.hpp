#pragma once
// SC_Ranged_Weapon: revolvers, rifles and shotguns. A shot spends one cartridge of the magazine and traces
// bullets_count pellets through the hub's hit-scan, each with its own spread; a reload refills the magazine from the
// man's reserve of the weapon's ammunition kind (cartridges still loaded are not returned). Holding fire shoots once
// per fire_rate. Per scene (under its man).

#include "characters/enum_ammo.hpp"
#include "characters/sc_weapon.hpp"

namespace TQ {

class SC_Ranged_Weapon : public SC_Weapon
{
    KV_COMPONENT(SC_Ranged_Weapon, SC_Weapon)

public:
    // the largest spread, in degrees, of a weapon of accuracy 0
    static constexpr float kMaxSpread = 10.0f;
    // the aim cone of CanFireTarget, in DotToAngle units
    static constexpr float kAimCone = 20.0f;
    // ranges of the shot and the other sounds
    static constexpr int kFireSoundRange = 70;
    static constexpr int kSoundRange = 30;

    // the reserve kind it loads
    EnumAmmo ammo = EnumAmmo::Revolver;
    // the animator integer "reload" of its reload animation
    int anim_reload = 1;
    // magazine capacity
    int max_bullets = 0;
    // pellets per shot
    int bullets_count = 1;
    // seconds between shots
    float fire_rate = 0.0f;
    // 0 to 100; 100 means no spread
    float accuracy = 50.0f;
    // a shell is ejected with every shot (else only by the reload animation)
    bool fire_shell = false;
    ClassAudioClips sound_fire;
    ClassAudioClips sound_reload;
    ClassAudioClips sound_shells;
    ClassAudioClips sound_trigger;
    // run time: cartridges in the magazine and seconds since the last shot (counted up to fire_rate)
    int bullets = 0;
    float fire_timer = 0.0f;

    KV_FIELDS_DERIVED(SC_Ranged_Weapon, SC_Weapon, ammo, anim_reload, max_bullets, bullets_count, fire_rate, accuracy,
                      fire_shell, sound_fire, sound_reload, sound_shells, sound_trigger)

    void Update() override;

    bool CanFire() override;
    // the target lies within the aim cone of the muzzle
    bool CanFireTarget(const engine::Vector3& point) override;
    bool CanReload() override;
    // a zero point is replaced by the point 100 units ahead of the muzzle
    void UpdateFire(const engine::Vector3& point) override;
    void StartFire() override { Fire(); }
    void Fire() override;
    void FireEffect() override;
    void DryFire() override;
    void Reload() override;
    void ReloadSound() override;
    bool CheckReload() override;
    // only into an empty magazine: count cartridges, or a full magazine for 0
    void Replenish(int count) override;
    void Select() override { fire_timer = fire_rate; }
    void SetAmmo(int value) override { bullets = value; }
    int GetAmmo() const override { return bullets; }
    // "loaded/reserve", e.g. 4/18
    std::string GetAmmoText() const override;
    // loaded plus reserve
    std::string GetAmmoTextFull() const override;

    // a spent shell from the shell point
    void CreateShell();
    // the direction turned by a random pitch and yaw of up to 10 x (1 - accuracy / 100) degrees, normalised
    static engine::Vector3 CalculateAccuracy(const engine::Vector3& direction, float accuracy);

private:
    int Reserve() const;
};

} // namespace TQ
