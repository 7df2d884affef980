#pragma once
// The kinds of damage: shots and melee hits, explosions.

namespace TQ {

enum class EnumDamageType : int
{
    Impulse = 0,
    Explosion = 1,
};

} // namespace TQ
