#pragma once
// SC_Grenade: thrown explosives. The man carries count of them; the throw animation's fire event throws one as a
// projectile through the hub, which explodes when its fuse runs out. Per scene (under its man).

#include "characters/sc_weapon.hpp"

namespace TQ {

class SC_Grenade : public SC_Weapon
{
    KV_COMPONENT(SC_Grenade, SC_Weapon)
    KV_METHODS(KV_METHOD(InvokeEndFire))

public:
    // the throw: forward and upward parts of the force, the torque drawn in [-500, 500) per axis
    static constexpr float kThrowForce = 500.0f;
    static constexpr float kThrowUp = 150.0f;
    static constexpr int kTorque = 500;
    static constexpr float kEndFireDelay = 0.5f;

    // index of the thrown body in the catalogue's Projectile collection
    int projectile = 0;
    // how many the man carries
    int count = 0;

    KV_FIELDS_DERIVED(SC_Grenade, SC_Weapon, projectile, count)

    bool CanFire() override { return ready && activate && !fire && count > 0; }
    // the point is stored as it is (a zero point too)
    void UpdateFire(const engine::Vector3& point) override { fire_position = point; }
    void StartFire() override;
    // the throw
    void Fire() override;
    void EndFire() override;
    void FireEffect() override;
    // count grows by n, or by 1 when n is below 2
    void Replenish(int n) override { count += n < 2 ? 1 : n; }
    void Select() override { fire = false; }
    void SetAmmo(int value) override { count = value; }
    int GetAmmo() const override { return count; }
    std::string GetAmmoText() const override { return std::to_string(count); }
    std::string GetAmmoTextFull() const override { return std::to_string(count); }
    void InvokeEndFire() { fire = false; }

    // the throw force from the weapon object toward fire_position: 500 along the aim plus 150 up
    engine::Vector3 CalculateForce() const;
};

} // namespace TQ
