#pragma once
// The speed levels of a man (SC_Man::EnumSpeed), apart from the man so that the weapons, whose header the man's
// includes, can name a speed cap.

namespace TQ {

enum class EnumManSpeed : int
{
    Walk = 0,
    Run = 1,
    Sprint = 2,
};

} // namespace TQ
