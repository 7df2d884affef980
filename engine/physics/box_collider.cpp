/*
 * Supplies a box as a Bullet shape and as plain triangles. The setters refuse bad values, leaving
 * the old ones in place, and call ShapeChanged after a successful store. BuildShape checks the
 * fields again before it applies the scale, whereas AppendLocalTriangles works unscaled in the
 * object's space.
 */
#include "engine/physics/box_collider.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/physics/internal/world.hpp"

namespace engine {

void BoxCollider::SetCenter(const Vector3& value)
{
    if (!IsFinite(value)) {
        Log::Warning("BoxCollider on '" + GetObject().Name() + "': centre " + ToString(value) +
                     " is not finite; it is refused");
        return;
    }
    center = value;
    ShapeChanged();
}

void BoxCollider::SetSize(const Vector3& value)
{
    if (!IsPositiveFinite(value.x) || !IsPositiveFinite(value.y) || !IsPositiveFinite(value.z)) {
        Log::Warning("BoxCollider on '" + GetObject().Name() + "': size " + ToString(value) +
                     " must be above zero and finite on every axis; it is refused");
        return;
    }
    size = value;
    ShapeChanged();
}

std::unique_ptr<physics_internal::ShapeBuild> BoxCollider::BuildShape(const Vector3& scale, bool,
                                                                      std::string& error) const
{
    if (!IsPositiveFinite(size.x) || !IsPositiveFinite(size.y) || !IsPositiveFinite(size.z) || !IsFinite(center)) {
        error = "size " + ToString(size) + " must be above zero and finite on every axis";
        return nullptr;
    }
    // Bullet takes half extents: size (2, 1, 4) under scale (1, 2, 1) gives half (1, 1, 2), and
    // the volume below is 8 * 1 * 1 * 2 = 16.
    const Vector3 half = Vector3::Scale(size, scale) * 0.5f;
    auto build = std::make_unique<physics_internal::ShapeBuild>();
    // The margin is a fifth of the smallest half extent, at most 0.04: a half extent of 0.05 gives
    // 0.01, and from 0.2 upwards the cap holds.
    auto box = std::make_unique<btBoxShape>(physics_internal::ToBt(half));
    // Bullet rounds a box's corners by its margin, inside the box: keep it small against thin boxes
    box->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
    build->shape = std::move(box);
    // A btBoxShape is centred on its own origin, so the scaled centre travels separately as the
    // offset.
    build->offset = Vector3::Scale(center, scale);
    build->volume = 8.0f * half.x * half.y * half.z;
    return build;
}

void BoxCollider::AppendLocalTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const
{
    // The lists may already hold other geometry, so the new indices start from the current vertex
    // count.
    const int first = static_cast<int>(vertices.size());
    const Vector3 h = size * 0.5f;
    // Bits 0, 1 and 2 of i pick the positive side on x, y and z: corner 5 is (+x, -y, +z). The
    // face table relies on this numbering.
    for (int i = 0; i < 8; ++i) {
        vertices.push_back(center + Vector3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z));
    }
    // two triangles per face, wound so that the cross product of their first two edges points out of the box
    static const int kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                     {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : kFaces) {
        // Splits each quad along its first diagonal, keeping the winding: 0, 2, 3, 1 becomes 0, 2,
        // 3 and 0, 3, 1.
        for (const int k : {f[0], f[1], f[2], f[0], f[2], f[3]}) {
            indices.push_back(first + k);
        }
    }
}

} // namespace engine
