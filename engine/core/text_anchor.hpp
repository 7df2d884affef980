#pragma once
// Where text sits relative to its box or its object: shared by the UI's texts and the world's text meshes, which
// do not know each other.

namespace engine {

// A corner, edge middle or centre of a text's box.
enum class TextAnchor
{
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// How the lines of a text line up with one another.
enum class TextAlignment
{
    Left,
    Center,
    Right,
};

} // namespace engine
