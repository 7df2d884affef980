#pragma once
// The pools of the object pool for bullet holes and grass, by index.

namespace TQ {

enum class EnumObjectPool : int
{
    none = -1,
    de_concrete = 0,
    de_brick = 1,
    de_metall = 2,
    de_wood = 3,
    de_glass = 4,
    grass_01 = 5,
    grass_02 = 6,
    grass_03 = 7,
    grass_04 = 8,
    grass_01_LOD = 9,
    grass_02_LOD = 10,
    grass_03_LOD = 11,
    grass_04_LOD = 12,
    de_ground = 13,
};

} // namespace TQ
