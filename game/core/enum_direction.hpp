#pragma once
// The six axis directions of the game's helpers (Functions::GetDirection turns one into a unit vector).

namespace TQ {

enum class EnumDirection : int
{
    Forward = 0,
    Back = 1,
    Left = 2,
    Right = 3,
    Up = 4,
    Down = 5,
};

} // namespace TQ
