/*
 * Appends the triangles of a capsule to the caller's lists, as rings of vertices joined row by
 * row; a cylinder length of 0 gives a sphere.
 */
#include "engine/physics/internal/tessellate.hpp"

#include <cmath>

namespace engine::physics_internal {

void AppendCapsule(const Vector3& centre, float radius, float cylinder, int axis, std::vector<Vector3>& vertices,
                   std::vector<int>& indices)
{
    // 12 segments round, 6 rings per half sphere: fine enough for baking and drawing
    constexpr int kSegments = 12;
    constexpr int kRings = 6;
    // Indices count from here, so several shapes can share the same lists.
    const int first = static_cast<int>(vertices.size());
    const auto place = [&](float along, float a, float b) {
        Vector3 v;
        // The other two axes follow in cyclic order: for axis 1, along goes to y, a to z and b to
        // x.
        v[axis] = along;
        v[(axis + 1) % 3] = a;
        v[(axis + 2) % 3] = b;
        return centre + v;
    };
    // rings from the bottom pole to the top pole; the two equators are split by the cylinder
    int rows = 0;
    // Each half has 7 rings, both ends included, which makes 14 rows and 168 vertices. The equator
    // is there twice, and the quads between its two copies form the cylinder's side.
    for (int half = 0; half < 2; ++half) {
        for (int ring = 0; ring <= kRings; ++ring) {
            const float t = static_cast<float>(ring) / kRings;
            const float angle = half == 0 ? -Mathf::PI / 2 + t * Mathf::PI / 2 : t * Mathf::PI / 2;
            const float along = std::sin(angle) * radius + (half == 0 ? -cylinder / 2 : cylinder / 2);
            const float across = std::cos(angle) * radius;
            for (int s = 0; s < kSegments; ++s) {
                const float phi = 2.0f * Mathf::PI * static_cast<float>(s) / kSegments;
                vertices.push_back(place(along, across * std::cos(phi), across * std::sin(phi)));
            }
            ++rows;
        }
    }
    for (int row = 0; row + 1 < rows; ++row) {
        for (int s = 0; s < kSegments; ++s) {
            const int a = first + row * kSegments + s;
            // The remainder closes the ring: segment 11 joins back to segment 0.
            const int b = first + row * kSegments + (s + 1) % kSegments;
            const int c = a + kSegments;
            const int d = b + kSegments;
            for (const int k : {a, d, c, a, b, d}) {
                indices.push_back(k);
            }
        }
    }
}

} // namespace engine::physics_internal
