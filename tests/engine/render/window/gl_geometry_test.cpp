// Geometry the OpenGL backend prepares on the CPU: skinning matrices as the vertex stage reads them, particle
// quads facing the camera, and the shadow map's view of the camera's slice of the world.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/gl_geometry.hpp"

namespace {

using namespace engine;

// What common.glsl does with a bone's three rows: each row times (p, 1) gives one coordinate.
Vector3 SkinAsTheShaderDoes(const std::vector<float>& rows, int bone, const Vector3& p)
{
    const float* r = rows.data() + bone * kGlSkinFloatsPerBone;
    const auto row = [&](int i) { return r[i * 4] * p.x + r[i * 4 + 1] * p.y + r[i * 4 + 2] * p.z + r[i * 4 + 3]; };
    return {row(0), row(1), row(2)};
}

TEST(GlPackSkinMatrices, Each_bone_reads_back_as_the_matrix_that_moves_its_vertices)
{
    const std::vector<Matrix4x4> bones = {
        Matrix4x4::identity,
        Matrix4x4::TRS(Vector3(1, 2, 3), Quaternion::Euler(10, 70, -30), Vector3(1, 1, 1)),
        Matrix4x4::TRS(Vector3(-5, 0, 9), Quaternion::Euler(90, 0, 0), Vector3(2, 2, 2)),
    };
    std::vector<float> rows;
    GlPackSkinMatrices(bones, rows);
    ASSERT_EQ(rows.size(), bones.size() * kGlSkinFloatsPerBone);
    const Vector3 p(0.3f, -1.7f, 2.5f);
    for (int b = 0; b < static_cast<int>(bones.size()); ++b) {
        EXPECT_EQ(SkinAsTheShaderDoes(rows, b, p), bones[static_cast<std::size_t>(b)].MultiplyPoint3x4(p)) << b;
    }
}

TEST(GlExpandBillboards, Quads_face_the_camera_at_their_size_and_stretch_along_their_motion)
{
    // a camera at (0, 2, -10) turned a little, as the game's cameras are
    const Matrix4x4 camera_to_world = Matrix4x4::TRS(Vector3(0, 2, -10), Quaternion::Euler(15, 20, 0), Vector3::one);
    const Matrix4x4 world_to_camera = camera_to_world.Inverse();
    Billboard b;
    b.position = Vector3(1, 1, 0);
    b.size = Vector3(2, 1, 1);
    b.rotation = Vector3(0, 0, 30);
    b.color = Color(1, 0, 0, 1);
    Billboard stretched = b;
    stretched.rotation = Vector3::zero;
    stretched.velocity = Vector3(0, 5, 0);

    std::vector<GlBillboardVertex> vertices;
    std::vector<std::uint32_t> indices;
    GlExpandBillboards(std::vector<Billboard>{b}, BillboardMode::Billboard, world_to_camera, vertices, indices);
    ASSERT_EQ(vertices.size(), 4u);
    ASSERT_EQ(indices.size(), 6u);
    // flat to the view: every corner at the same depth, centred on the particle, with the particle's size
    const float depth = world_to_camera.MultiplyPoint3x4(vertices[0].position).z;
    Vector3 centre;
    for (const GlBillboardVertex& v : vertices) {
        EXPECT_NEAR(world_to_camera.MultiplyPoint3x4(v.position).z, depth, 1e-4f);
        centre += v.position * 0.25f;
        EXPECT_EQ(v.color, Color32(255, 0, 0, 255));
    }
    EXPECT_EQ(centre, b.position);
    EXPECT_NEAR((vertices[1].position - vertices[0].position).Magnitude(), 2.0f, 1e-4f);
    EXPECT_NEAR((vertices[3].position - vertices[0].position).Magnitude(), 1.0f, 1e-4f);
    // the first triangle turns its front to the camera (clockwise on the screen)
    const Vector3 a = world_to_camera.MultiplyPoint3x4(vertices[indices[0]].position);
    const Vector3 c1 = world_to_camera.MultiplyPoint3x4(vertices[indices[1]].position);
    const Vector3 c2 = world_to_camera.MultiplyPoint3x4(vertices[indices[2]].position);
    EXPECT_LT(Vector3::Cross(c1 - a, c2 - a).z, 0.0f);

    GlExpandBillboards(std::vector<Billboard>{stretched}, BillboardMode::Stretch, world_to_camera, vertices, indices);
    const Vector3 length = vertices[3].position - vertices[0].position;
    EXPECT_NEAR(Vector3::Angle(length, Vector3::up), 0.0f, 0.01f) << "the long side follows the velocity";
    // the particle is the streak's head: the whole length lies behind it, against the motion
    float highest = -1e9f;
    float lowest = 1e9f;
    for (const GlBillboardVertex& v : vertices) {
        highest = std::max(highest, v.position.y);
        lowest = std::min(lowest, v.position.y);
    }
    EXPECT_NEAR(highest, stretched.position.y, 1e-4f);
    EXPECT_NEAR(lowest, stretched.position.y - stretched.size.y, 1e-4f);
}

TEST(GlFitShadowView, The_camera_slice_up_to_the_shadow_distance_lands_inside_the_shadow_map)
{
    CameraState camera;
    const Matrix4x4 camera_to_world = Matrix4x4::TRS(Vector3(0, 4, -12), Quaternion::Euler(15, 0, 0), Vector3::one);
    camera.world_to_camera = camera_to_world.Inverse();
    camera.projection = Matrix4x4::Perspective(60, 16.0f / 9.0f, 0.3f, 1000);
    camera.position = Vector3(0, 4, -12);
    camera.near_clip = 0.3f;
    camera.far_clip = 1000;
    const Vector3 sun = Quaternion::Euler(50, -30, 0) * Vector3::forward;
    const GlShadowView view = GlFitShadowView(camera, sun, 40.0f, 1024);

    const Matrix4x4 inverse_projection = camera.projection.Inverse();
    for (const float x : {-1.0f, 1.0f}) {
        for (const float y : {-1.0f, 1.0f}) {
            Vector3 far_point = inverse_projection.MultiplyPoint(Vector3(x, y, 1));
            far_point = far_point * (40.0f / -far_point.z);
            for (const Vector3& p : {inverse_projection.MultiplyPoint(Vector3(x, y, -1)), far_point}) {
                const Vector3 s = view.world_to_shadow.MultiplyPoint(camera_to_world.MultiplyPoint3x4(p));
                EXPECT_GT(s.x, 0.0f);
                EXPECT_LT(s.x, 1.0f);
                EXPECT_GT(s.y, 0.0f);
                EXPECT_LT(s.y, 1.0f);
                EXPECT_GT(s.z, 0.0f);
                EXPECT_LT(s.z, 1.0f);
            }
        }
    }
    // nearer the sun means a smaller depth in the map
    const Vector3 near_sun = view.world_to_shadow.MultiplyPoint(view.center - sun * 10.0f);
    const Vector3 far_from_sun = view.world_to_shadow.MultiplyPoint(view.center + sun * 10.0f);
    EXPECT_LT(near_sun.z, far_from_sun.z);
}

} // namespace
