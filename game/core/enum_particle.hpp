#pragma once
// The particle effect kinds of the pooled particle effects, by index (there are no values 17 to 23).

namespace TQ {

enum class EnumParticle : int
{
    none = -1,
    im_concrete = 0,
    im_brick = 1,
    im_metall = 2,
    im_wood = 3,
    im_glass = 4,
    im_grass = 5,
    im_blood = 6,
    mf_pistol = 7,
    mf_rifle = 8,
    fs_man = 9,
    fs_horse = 10,
    im_water = 11,
    ws_pistol = 12,
    ws_rifle = 13,
    ws_shotgun = 14,
    im_ground = 15,
    im_dust = 16,
    tr_bullet = 24,
};

} // namespace TQ
