#pragma once
// SC_Melee_Weapon: fists, knives and other swung weapons. A swing plays one of the attack variants; its kick-start
// and kick-end events switch the model's hit trigger on and off, and the trigger deals the hit. Per scene.

#include <vector>

#include "characters/sc_weapon.hpp"

namespace TQ {

class SC_Melee_Weapon : public SC_Weapon
{
    KV_COMPONENT(SC_Melee_Weapon, SC_Weapon)
    KV_METHODS(KV_METHOD(InvokeEndFire))

public:
    // seconds after the fire-end event before the next swing may start
    static constexpr float kEndFireDelay = 0.5f;

    // the attack animation variants written to the animator integer "fire_index"
    std::vector<int> fire_index;

    KV_FIELDS_DERIVED(SC_Melee_Weapon, SC_Weapon, fire_index)

    bool CanFire() override { return ready && activate && !fire; }
    // the target lies in the man's facing half-plane (the yaw difference folded across 0/360)
    bool CanFireTarget(const engine::Vector3& point) override;
    void StartFire() override;
    void EndFire() override;
    void FireEffect() override;
    void Select() override { fire = false; }
    void InvokeEndFire() { fire = false; }
};

} // namespace TQ
