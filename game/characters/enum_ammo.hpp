#pragma once
// The reserve ammunition kinds: the index of a man's reserve and of a ranged weapon's cartridges.

namespace TQ {

enum class EnumAmmo : int
{
    Revolver = 0,
    Rifle = 1,
    Shotgun = 2,
};

constexpr int kAmmoKinds = 3;

} // namespace TQ
