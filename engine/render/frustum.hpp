#pragma once
// The view volume of a camera or a light as six planes, for leaving out what a view cannot show.

#include "engine/core/math.hpp"

namespace engine {

// The six planes of a view, each (a, b, c, d) with a*x + b*y + c*z + d >= 0 inside.
struct Frustum
{
    Vector4 planes[6];

    explicit Frustum(const Matrix4x4& view_projection)
    {
        const Vector4 r0 = view_projection.GetRow(0);
        const Vector4 r1 = view_projection.GetRow(1);
        const Vector4 r2 = view_projection.GetRow(2);
        const Vector4 r3 = view_projection.GetRow(3);
        planes[0] = r3 + r0;
        planes[1] = r3 - r0;
        planes[2] = r3 + r1;
        planes[3] = r3 - r1;
        planes[4] = r3 + r2;
        planes[5] = r3 - r2;
    }

    // false only when the box lies wholly outside one of the planes
    bool Intersects(const Bounds& b) const
    {
        for (const Vector4& p : planes) {
            const float radius =
                Mathf::Abs(p.x) * b.extents.x + Mathf::Abs(p.y) * b.extents.y + Mathf::Abs(p.z) * b.extents.z;
            const float distance = p.x * b.center.x + p.y * b.center.y + p.z * b.center.z + p.w;
            if (distance + radius < 0.0f) {
                return false;
            }
        }
        return true;
    }
};

} // namespace engine
