/*
 * Turns render model data into numbers the GPU can take, working on the CPU with no GL calls and
 * no state kept between calls. Skinning matrices are flattened into floats. For particles, the
 * view matrix gives the camera's axes, the billboard mode picks two half-axes per particle, and
 * PushQuad appends the resulting corners and indices. For shadows, a slice of the camera's view is
 * enclosed in a sphere, and the light's view and projection are built around it.
 */
#include "engine/render/gl_geometry.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

Vector3 Row3(const Matrix4x4& m, int row)
{
    return {m(row, 0), m(row, 1), m(row, 2)};
}

// Corners run bottom left, bottom right, top right, top left. Indices are offset by the vertices
// already present, so quads share one list: the second quad starts at 4 and adds 4, 6, 5, 4, 7, 6.
void PushQuad(const Vector3& center, const Vector3& right_half, const Vector3& up_half, const Color32& color,
              std::vector<GlBillboardVertex>& vertices, std::vector<std::uint32_t>& indices)
{
    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.push_back({center - right_half - up_half, {0, 0}, color});
    vertices.push_back({center + right_half - up_half, {1, 0}, color});
    vertices.push_back({center + right_half + up_half, {1, 1}, color});
    vertices.push_back({center - right_half + up_half, {0, 1}, color});
    for (const std::uint32_t i : {0u, 2u, 1u, 0u, 3u, 2u}) {
        indices.push_back(base + i);
    }
}

} // namespace

// Writes the top three rows of each matrix, row by row, and drops the fourth, which an affine
// matrix doesn't need. kGlSkinFloatsPerBone has to agree with these twelve floats: the x
// translation of matrix 1 lands at index 15.
void GlPackSkinMatrices(std::span<const Matrix4x4> matrices, std::vector<float>& out)
{
    out.resize(matrices.size() * kGlSkinFloatsPerBone);
    float* write = out.data();
    for (const Matrix4x4& m : matrices) {
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 4; ++column) {
                *write++ = m(row, column);
            }
        }
    }
}

void GlExpandBillboards(std::span<const Billboard> billboards, BillboardMode mode, const Matrix4x4& world_to_camera,
                        std::vector<GlBillboardVertex>& vertices, std::vector<std::uint32_t>& indices)
{
    vertices.clear();
    indices.clear();
    vertices.reserve(billboards.size() * 4);
    indices.reserve(billboards.size() * 6);
    // the rows of the view's rotation are the camera's axes in world space; row 2 points back at the viewer
    const Vector3 right = Row3(world_to_camera, 0).Normalized();
    const Vector3 up = Row3(world_to_camera, 1).Normalized();
    const Vector3 back = Row3(world_to_camera, 2).Normalized();
    // Camera right laid into the ground plane, for upright quads. A camera rolled onto its side
    // leaves almost nothing of it, so world right stands in.
    Vector3 flat_right = Vector3(right.x, 0, right.z);
    flat_right = flat_right.SqrMagnitude() > 1e-8f ? flat_right.Normalized() : Vector3::right;

    for (const Billboard& b : billboards) {
        const Color32 color(b.color);
        const float half_width = b.size.x * 0.5f;
        const float half_height = b.size.y * 0.5f;
        const float angle = b.rotation.z * Mathf::Deg2Rad;
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        switch (mode) {
        case BillboardMode::Billboard: {
            // Turns both axes together in the screen plane; at 90 degrees r becomes up and u
            // becomes minus right.
            const Vector3 r = right * c + up * s;
            const Vector3 u = up * c - right * s;
            PushQuad(b.position, r * half_width, u * half_height, color, vertices, indices);
            break;
        }
        case BillboardMode::Stretch: {
            // A particle at rest has no direction to normalize, so it stretches along the camera's
            // up. Rotation has no effect in this mode.
            Vector3 along = b.velocity.SqrMagnitude() > 1e-12f ? b.velocity.Normalized() : up;
            Vector3 across = Vector3::Cross(along, back);
            if (across.SqrMagnitude() < 1e-8f) {
                // moving straight at the camera: no length to show
                across = right;
            }
            // the particle is the streak's head: its length trails behind it, against the motion
            PushQuad(b.position - along * half_height, across.Normalized() * half_width, along * half_height, color,
                     vertices, indices);
            break;
        }
        case BillboardMode::HorizontalBillboard: {
            const Vector3 r = Vector3(c, 0, -s);
            const Vector3 forward = Vector3(s, 0, c);
            PushQuad(b.position, r * half_width, forward * half_height, color, vertices, indices);
            break;
        }
        case BillboardMode::VerticalBillboard:
            PushQuad(b.position, flat_right * half_width, Vector3::up * half_height, color, vertices, indices);
            break;
        }
    }
}

GlShadowView GlFitShadowView(const CameraState& camera, const Vector3& light_direction, float shadow_distance,
                             int map_size)
{
    GlShadowView out;
    // Kept beyond the near plane, so the slice has depth even when shadow_distance is zero.
    const float distance = std::max(std::min(shadow_distance, camera.far_clip), camera.near_clip + 0.01f);
    // the eight corners of the covered slice of the view, from the inverse projection
    const Matrix4x4 inverse_projection = camera.projection.Inverse();
    const Matrix4x4 camera_to_world = camera.world_to_camera.Inverse();
    std::vector<Vector3> corners;
    for (const float x : {-1.0f, 1.0f}) {
        for (const float y : {-1.0f, 1.0f}) {
            const Vector3 near_point = inverse_projection.MultiplyPoint(Vector3(x, y, -1));
            const Vector3 far_point = inverse_projection.MultiplyPoint(Vector3(x, y, 1));
            Vector3 slice_far = far_point;
            // Perspective corner rays meet at the eye, so scaling the whole point slides it along
            // its ray: with far at 1000 and distance 50, the factor is 0.05. Orthographic rays are
            // parallel, so there only z changes.
            if (!camera.orthographic && far_point.z < -1e-6f) {
                slice_far = far_point * (distance / -far_point.z);
            } else if (camera.orthographic) {
                slice_far = Vector3(far_point.x, far_point.y, -distance);
            }
            corners.push_back(camera_to_world.MultiplyPoint3x4(near_point));
            corners.push_back(camera_to_world.MultiplyPoint3x4(slice_far));
        }
    }
    Vector3 center = Vector3::zero;
    for (const Vector3& p : corners) {
        center += p;
    }
    center = center / static_cast<float>(corners.size());
    // A sphere's size doesn't depend on how the camera is turned, which keeps the texel size
    // steady. The lower limit below keeps texel from being zero when it divides.
    float radius = 0.0f;
    for (const Vector3& p : corners) {
        radius = std::max(radius, (p - center).Magnitude());
    }
    radius = std::max(radius, 0.01f);

    const Vector3 direction =
        light_direction.SqrMagnitude() > 1e-12f ? light_direction.Normalized() : Vector3(0, -1, 0);
    // An up vector parallel to the light would leave LookAt without a sideways axis.
    const Vector3 up = std::fabs(direction.y) > 0.99f ? Vector3::forward : Vector3::up;
    // keep the map's texels fixed in world space as the camera moves, so shadow edges do not crawl
    const Matrix4x4 light_rotation = Matrix4x4::LookAt(Vector3::zero, direction, up);
    const Matrix4x4 to_light = light_rotation.Inverse();
    Vector3 light_center = to_light.MultiplyPoint3x4(center);
    // With radius 32 and a 1024 map a texel is 0.0625, so a light-space x of 1.03 snaps to 1.0.
    const float texel = 2.0f * radius / static_cast<float>(std::max(map_size, 1));
    light_center.x = std::floor(light_center.x / texel) * texel;
    light_center.y = std::floor(light_center.y / texel) * texel;
    center = light_rotation.MultiplyPoint3x4(light_center);

    // The eye backs off past the sphere so casters between it and the light still land in the map.
    // With radius 30 and a margin of 10, the sphere would span depths 10 to 70, and 70 is the far
    // plane set below.
    const Vector3 eye = center - direction * (radius + kGlShadowCasterMargin);
    // LookAt gives the light's object-to-world with +Z towards the target; a view looks down -Z
    const Matrix4x4 light_to_world = Matrix4x4::LookAt(eye, center, up) * Matrix4x4::Scale(Vector3(-1, 1, -1));
    out.view = light_to_world.Inverse();
    out.projection = Matrix4x4::Ortho(-radius, radius, -radius, radius, 0.0f, 2.0f * radius + kGlShadowCasterMargin);
    // Moves clip coordinates from -1..1 to the 0..1 of texture lookups and stored depth: -1
    // becomes 0, and 0 becomes 0.5. It is applied last, so it stands leftmost in the product.
    Matrix4x4 bias = Matrix4x4::Scale(Vector3(0.5f, 0.5f, 0.5f));
    bias.SetColumn(3, Vector4(0.5f, 0.5f, 0.5f, 1.0f));
    out.world_to_shadow = bias * out.projection * out.view;
    out.center = center;
    out.radius = radius;
    return out;
}

} // namespace engine
