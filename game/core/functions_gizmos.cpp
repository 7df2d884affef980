// Functions: the editor displays' drawing, through the engine's debug lines.

#include <algorithm>
#include <cmath>

#include "core/functions.hpp"
#include "engine/render/debug_draw.hpp"

namespace TQ {

void Functions::GizmosDrawCircle(const engine::Vector3& centre, float radius, int segments, const engine::Color& color)
{
    // Zero and negative counts also become 3, which keeps the division below from dividing by
    // zero.
    const int count = segments < 4 ? 3 : segments;
    const float step = 2.0f * engine::Mathf::PI / static_cast<float>(count);
    engine::Vector3 previous = centre + engine::Vector3(radius, 0.0f, 0.0f);
    // The loop runs up to count itself, whose angle is a full turn, so the last segment closes the
    // ring. With 4 segments the points go +x, +z, -x, -z and back to +x.
    for (int i = 1; i <= count; ++i) {
        const float angle = step * static_cast<float>(i);
        const engine::Vector3 next = centre + engine::Vector3(std::cos(angle) * radius, 0.0f, std::sin(angle) * radius);
        engine::Debug::DrawLine(previous, next, color);
        previous = next;
    }
}

void Functions::GizmosDrawSquare(const engine::Transform& transform, const engine::Vector3& size,
                                 const engine::Color& color)
{
    const float x = size.x * 0.5f;
    const float z = size.z * 0.5f;
    // The corners are listed in order around the edge, so neighbours share a side and the modulo
    // joins the last to the first; size.y is not used.
    const engine::Vector3 corners[4] = {transform.TransformPoint({-x, 0, -z}), transform.TransformPoint({x, 0, -z}),
                                        transform.TransformPoint({x, 0, z}), transform.TransformPoint({-x, 0, z})};
    for (int i = 0; i < 4; ++i) {
        engine::Debug::DrawLine(corners[i], corners[(i + 1) % 4], color);
    }
}

} // namespace TQ
