#pragma once
// Round shapes as triangles, for Collider::AppendTriangles. Included by the module's own sources only.

#include <vector>

#include "engine/core/math.hpp"

namespace engine::physics_internal {

// A capsule around centre along axis (0 x, 1 y, 2 z) whose cylinder part is cylinder long; 0 gives a sphere.
void AppendCapsule(const Vector3& centre, float radius, float cylinder, int axis, std::vector<Vector3>& vertices,
                   std::vector<int>& indices);

} // namespace engine::physics_internal
