#pragma once
// Geometry the OpenGL backend prepares on the CPU, without a GL context: skinning matrices in the layout the
// vertex stage reads, particles as camera-facing quads, and the light-space view of a camera's shadow map.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/render/backend.hpp"

namespace engine {

// A skinning matrix in the bone buffer: its three upper rows (x, y and z of the result), four floats each; the
// last row of an affine matrix is always (0, 0, 0, 1). The vertex stage rebuilds the matrix from the rows.
inline constexpr int kGlSkinFloatsPerBone = 12;
void GlPackSkinMatrices(std::span<const Matrix4x4> matrices, std::vector<float>& out);

// One corner of a particle quad.
struct GlBillboardVertex
{
    Vector3 position;
    // (0, 0) bottom left, (1, 1) top right of the quad as the camera sees it
    Vector2 uv;
    Color32 color;
};

// Four corners and six indices (two triangles, clockwise towards the camera as front faces are) per particle, in
// world space.
// Billboard: facing the camera, turned by rotation.z degrees about the view axis. Stretch: long side (size.y)
// along the velocity, broad side across the view. HorizontalBillboard: flat on the ground plane, turned by
// rotation.z about the up axis. VerticalBillboard: standing upright, turned towards the camera about the up axis.
void GlExpandBillboards(std::span<const Billboard> billboards, BillboardMode mode, const Matrix4x4& world_to_camera,
                        std::vector<GlBillboardVertex>& vertices, std::vector<std::uint32_t>& indices);

// The view of a directional light's shadow map: it covers the sphere around the camera's view from its near plane
// up to shadow_distance, looking along the light, with room behind for casters outside the view. Its matrix maps
// world points to shadow-map texture space (x, y in 0..1, z the depth 0..1).
struct GlShadowView
{
    Matrix4x4 view;
    Matrix4x4 projection;
    // texture-space matrix: bias x projection x view
    Matrix4x4 world_to_shadow;
    Vector3 center;
    float radius = 0.0f;
};

// How far behind the covered sphere casters still throw shadows into it, in world units.
inline constexpr float kGlShadowCasterMargin = 100.0f;

GlShadowView GlFitShadowView(const CameraState& camera, const Vector3& light_direction, float shadow_distance,
                             int map_size);

} // namespace engine
