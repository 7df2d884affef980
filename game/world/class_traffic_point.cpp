/*
 * Searches a traffic node's unit list; an empty list admits nothing.
 */
#include "world/class_traffic_point.hpp"

#include <algorithm>

namespace TQ {

bool ClassTrafficPoint::Admits(EnumTrafficUnit unit) const
{
    return std::find(units.begin(), units.end(), static_cast<int>(unit)) != units.end();
}

} // namespace TQ
