/*
 * Supplies a capsule as a Bullet shape and as triangles, both derived from a total height that
 * includes the round ends. Each setter checks its own value alone, so radius and height can be set
 * in either order, and calls ShapeChanged once the value is stored. BuildShape validates the
 * fields again and applies the scale; AppendLocalTriangles passes on unscaled sizes.
 */
#include "engine/physics/capsule_collider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/physics/internal/number.hpp"
#include "engine/physics/internal/tessellate.hpp"
#include "engine/physics/internal/world.hpp"

namespace engine {

using physics_internal::Number;

void CapsuleCollider::SetCenter(const Vector3& value)
{
    if (!IsFinite(value)) {
        Log::Warning("CapsuleCollider on '" + GetObject().Name() + "': centre " + ToString(value) +
                     " is not finite; it is refused");
        return;
    }
    center = value;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float value)
{
    if (!IsPositiveFinite(value)) {
        Log::Warning("CapsuleCollider on '" + GetObject().Name() + "': radius " + Number(value) +
                     " must be above zero and finite; it is refused");
        return;
    }
    radius = value;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float value)
{
    // Zero is allowed here, unlike for the radius, because a height shorter than the two ends
    // still leaves a sphere.
    if (!std::isfinite(value) || value < 0.0f) {
        Log::Warning("CapsuleCollider on '" + GetObject().Name() + "': height " + Number(value) +
                     " must be zero or more and finite; it is refused");
        return;
    }
    height = value;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis)
{
    if (axis < 0 || axis > 2) {
        Log::Warning("CapsuleCollider on '" + GetObject().Name() + "': direction " + std::to_string(axis) +
                     " is not an axis (0 x, 1 y, 2 z); it is refused");
        return;
    }
    direction = axis;
    ShapeChanged();
}

std::unique_ptr<physics_internal::ShapeBuild> CapsuleCollider::BuildShape(const Vector3& scale, bool,
                                                                          std::string& error) const
{
    if (!IsPositiveFinite(radius) || !std::isfinite(height) || height < 0.0f || !IsFinite(center)) {
        error = "radius " + Number(radius) + " must be above zero and height " + Number(height) +
                " zero or more, both finite";
        return nullptr;
    }
    // Must come before the scale is indexed by direction below.
    if (direction < 0 || direction > 2) {
        error = "direction " + std::to_string(direction) + " is not an axis (0 x, 1 y, 2 z)";
        return nullptr;
    }
    // The cross-section has to stay round, so the larger of the two sideways scales sets the
    // radius. With direction 1, radius 0.5, height 2 and scale (1, 2, 3), along is 2, across is 3,
    // r is 1.5 and the cylinder is 2 * 2 - 3 = 1.
    const float along = scale[direction];
    const float across = std::max(scale[(direction + 1) % 3], scale[(direction + 2) % 3]);
    const float r = radius * across;
    // Bullet's capsule height counts only the part between the centres of the end spheres, so both
    // radii come off; the floor of 0 makes a sphere of a capsule that is too short.
    const float cylinder = std::max(0.0f, height * along - 2.0f * r);
    auto build = std::make_unique<physics_internal::ShapeBuild>();
    switch (direction) {
    case 0:
        build->shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
        break;
    case 1:
        build->shape = std::make_unique<btCapsuleShape>(r, cylinder);
        break;
    // Only 2 can arrive here, as the range was checked above.
    default:
        build->shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
        break;
    }
    build->offset = Vector3::Scale(center, scale);
    // Cylinder plus one full sphere from the two ends, with PI * r * r factored out: r 1.5 and
    // cylinder 1 give PI * 2.25 * 3, about 21.2.
    build->volume = Mathf::PI * r * r * (cylinder + 4.0f / 3.0f * r);
    return build;
}

void CapsuleCollider::AppendLocalTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const
{
    // Takes the ends off the height as BuildShape does, but before any scale.
    physics_internal::AppendCapsule(center, radius, std::max(0.0f, height - 2.0f * radius), direction, vertices,
                                    indices);
}

} // namespace engine
