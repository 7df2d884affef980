#pragma once
// IDamage: anything that takes damage (men, animals, destructible objects), through one operation. The hub's
// combat services find it on a hit collider and call it.

#include "characters/enum_damage_type.hpp"
#include "engine/core/math.hpp"

namespace TQ {

class SC_Man;

class IDamage
{
public:
    virtual ~IDamage() = default;
    // damage: the amount; force: the push that goes with it; type: the kind; owner: the attacking man or null
    virtual void Damage(int damage, const engine::Vector3& force, EnumDamageType type, SC_Man* owner) = 0;
};

} // namespace TQ
