/*
 * Checks a camera's conversions between world, viewport and screen space, its rays, and the choice
 * of the main camera. The tests call the camera directly and run no frames, so the results come
 * from its current transform and settings. Conversions that go through trigonometry or a round
 * trip are compared by distance with a small tolerance.
 */
#include <gtest/gtest.h>

#include "engine/core/screen.hpp"
#include "engine/render/camera.hpp"
#include "tests/engine/render/render_test_support.hpp"

using namespace engine;
using kvtest::MakeCamera;

class CameraTest : public kvtest::RenderTest
{
};

TEST_F(CameraTest, World_points_map_to_screen_pixels_and_back)
{
    Camera* camera = MakeCamera("Main", Vector3(0, 0, -10));
    // 1280 x 720: the centre of the view is pixel (640, 360), 10 units ahead
    EXPECT_EQ(camera->WorldToScreenPoint(Vector3::zero), Vector3(640, 360, 10));
    // Half the view's height 10 units ahead at a 60 degree vertical angle, about 5.77, so the
    // point lies on the top edge, viewport y = 1.
    const float half_height = 10.0f * Mathf::Tan(30.0f * Mathf::Deg2Rad);
    EXPECT_LT(Vector3::Distance(camera->WorldToViewportPoint(Vector3(0, half_height, 0)), Vector3(0.5f, 1.0f, 10.0f)),
              1e-4f);

    // With the view turned, each world axis feeds several screen axes; the z of the screen point
    // carries the depth that the way back needs.
    camera->GetTransform().SetRotation(Quaternion::Euler(10, 30, 0));
    camera->orthographic = false;
    for (const Vector3& p : {Vector3(1, 2, 3), Vector3(-4, 0.5f, 8), Vector3(0, -3, 20)}) {
        const Vector3 screen = camera->WorldToScreenPoint(p);
        const Vector3 back = camera->ScreenToWorldPoint(screen);
        EXPECT_LT(Vector3::Distance(back, p), 1e-3f) << ToString(p);
    }
}

TEST_F(CameraTest, Rays_start_on_the_near_plane_and_pass_through_the_point)
{
    Camera* camera = MakeCamera("Main", Vector3(0, 1, -10));
    const Ray centre = camera->ScreenPointToRay(Vector3(640, 360, 0));
    EXPECT_LT(Vector3::Distance(centre.origin, Vector3(0, 1, -10 + camera->near_clip_plane)), 1e-4f);
    EXPECT_LT(Vector3::Distance(centre.direction, Vector3::forward), 1e-4f);

    const Vector3 target(3, -2, 5);
    const Ray ray = camera->ScreenPointToRay(camera->WorldToScreenPoint(target));
    // Stepping by the plain distance reaches the target only if the ray's direction has unit
    // length.
    const Vector3 along = ray.GetPoint(Vector3::Distance(ray.origin, target));
    EXPECT_LT(Vector3::Distance(along, target), 1e-3f);
}

TEST_F(CameraTest, Orthographic_cameras_map_by_their_size)
{
    Camera* camera = MakeCamera("Map", Vector3(0, 0, -10));
    camera->orthographic = true;
    camera->orthographic_size = 5;
    // The size is half the view's height: y = 5 maps to the top edge, and viewport y = 0 maps back
    // to -5, with z = -10 + 4 = -6.
    EXPECT_LT(Vector3::Distance(camera->WorldToViewportPoint(Vector3(0, 5, 0)), Vector3(0.5f, 1.0f, 10.0f)), 1e-4f);
    EXPECT_LT(Vector3::Distance(camera->ViewportToWorldPoint(Vector3(0.5f, 0.0f, 4.0f)), Vector3(0, -5, -6)), 1e-4f);
}

TEST_F(CameraTest, Main_is_the_first_enabled_camera_tagged_MainCamera)
{
    MakeCamera("Other", Vector3::zero);
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* first = MakeCamera("First", Vector3::zero);
    first->GetObject().SetTag("MainCamera");
    Camera* second = MakeCamera("Second", Vector3::zero);
    second->GetObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), first);
    // Disabling the first camera passes the role on at once, with no frame in between.
    first->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), second);
}
