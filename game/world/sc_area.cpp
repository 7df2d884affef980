/*
 * Tells whether a world position lies in an area; the base always answers no, and the circle tests
 * ground distance.
 */
#include "world/sc_area.hpp"

#include "core/functions.hpp"
#include "engine/core/object.hpp"
#include "engine/core/transform.hpp"

namespace TQ {

bool SC_Area::InArea(const engine::Vector3& position) const
{
    (void)position;
    return false;
}

bool SC_Area_Circle::InArea(const engine::Vector3& position) const
{
    const engine::Vector3 centre = GetTransform().Position();
    const float dx = position.x - centre.x;
    const float dz = position.z - centre.z;
    const float r = static_cast<float>(radius);
    // Squares are compared, so no root is needed; with radius 100, offsets of 60 and 80 lie
    // exactly on the rim and count as inside.
    return dx * dx + dz * dz <= r * r;
}

void SC_Area_Circle::Update()
{
    if (Functions::editor_displays) {
        Functions::GizmosDrawCircle(GetTransform().Position(), static_cast<float>(radius), kDrawSegments, color);
    }
}

} // namespace TQ
