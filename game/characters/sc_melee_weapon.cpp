#include "characters/sc_melee_weapon.hpp"

#include <cmath>

#include "characters/sc_man.hpp"
#include "core/functions.hpp"
#include "engine/core/random.hpp"

namespace TQ {

namespace {
// the facing half-plane: the target's yaw within this many degrees of the man's
constexpr float kFacingAngle = 90.0f;
} // namespace

bool SC_Melee_Weapon::CanFireTarget(const engine::Vector3& point)
{
    const SC_Man* carrier = man.Get();
    if (carrier == nullptr) {
        return false;
    }
    const engine::Transform& body = carrier->GetTransform();
    engine::Vector3 toward = point - body.Position();
    toward.y = 0.0f;
    if (toward.SqrMagnitude() < 1e-10f) {
        // a point at the man's own place is in front of him
        return true;
    }
    const float target_yaw = engine::Quaternion::LookRotation(toward, engine::Vector3::up).EulerAngles().y;
    const float own_yaw = body.EulerAngles().y;
    // folded across 0/360: a man at 350 facing a point at 10 is 20 degrees off
    return Functions::AngleSingle180Abs(target_yaw - own_yaw) < kFacingAngle;
}

void SC_Melee_Weapon::StartFire()
{
    fire = true;
    if (SC_Man* carrier = man.Get()) {
        const int variant = fire_index.empty() ? 0 : Functions::RandomInt(fire_index);
        carrier->FireAnim(variant);
    }
}

void SC_Melee_Weapon::EndFire()
{
    Invoke("InvokeEndFire", kEndFireDelay);
}

void SC_Melee_Weapon::FireEffect()
{
    if (SC_Man* carrier = man.Get()) {
        carrier->VoiceSwing();
    }
}

} // namespace TQ
