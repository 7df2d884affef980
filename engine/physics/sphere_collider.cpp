/*
 * Gives a sphere collider its checked setters, its Bullet shape with offset and volume, and its
 * triangles. A setter's change makes the shape be built anew, and the build checks the values
 * again because it also meets values that no setter has seen.
 */
#include "engine/physics/sphere_collider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/physics/internal/number.hpp"
#include "engine/physics/internal/tessellate.hpp"
#include "engine/physics/internal/world.hpp"

namespace engine {

using physics_internal::Number;

void SphereCollider::SetCenter(const Vector3& value)
{
    if (!IsFinite(value)) {
        Log::Warning("SphereCollider on '" + GetObject().Name() + "': centre " + ToString(value) +
                     " is not finite; it is refused");
        return;
    }
    center = value;
    ShapeChanged();
}

void SphereCollider::SetRadius(float value)
{
    if (!IsPositiveFinite(value)) {
        Log::Warning("SphereCollider on '" + GetObject().Name() + "': radius " + Number(value) +
                     " must be above zero and finite; it is refused");
        return;
    }
    radius = value;
    ShapeChanged();
}

std::unique_ptr<physics_internal::ShapeBuild> SphereCollider::BuildShape(const Vector3& scale, bool,
                                                                         std::string& error) const
{
    if (!IsPositiveFinite(radius) || !IsFinite(center)) {
        error = "radius " + Number(radius) + " must be above zero and finite";
        return nullptr;
    }
    // A Bullet sphere cannot be stretched, so the largest axis decides: radius 0.5 under a scale
    // of (1, 3, 2) gives 1.5.
    const float r = radius * std::max({scale.x, scale.y, scale.z});
    auto build = std::make_unique<physics_internal::ShapeBuild>();
    build->shape = std::make_unique<btSphereShape>(r);
    // The centre, unlike the radius, follows each axis of the scale.
    build->offset = Vector3::Scale(center, scale);
    // The volume decides this collider's share of its body's mass.
    build->volume = 4.0f / 3.0f * Mathf::PI * r * r * r;
    return build;
}

void SphereCollider::AppendLocalTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const
{
    // A capsule whose cylinder has no length is a sphere.
    physics_internal::AppendCapsule(center, radius, 0.0f, 1, vertices, indices);
}

} // namespace engine
